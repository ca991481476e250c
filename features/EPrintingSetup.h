// Start-up registration of the printing features: how the document runs its
// page-setup dialog, which lives in this layer above the document model.
#pragma once

namespace EPrintingSetup {
// Installs the page-setup dialog (later calls change nothing).
void install();
} // namespace EPrintingSetup
