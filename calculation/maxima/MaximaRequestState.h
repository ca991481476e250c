// What Maxima's own functions change behind a request's back, kept before the
// request and put back after it: ic2 declares that its y depends on x,
// integrate and fourier assume facts about the names they meet, askinteger
// and powerseries declare them integer, nusum sets ratvars. A later request
// must answer as if none of it had happened.
#pragma once

namespace MaximaRequestState {

// The Lisp lines (Maxima's ":lisp" escape, one line each) sent before and
// after every request of a document; each answers with a bare prompt.
const char* keepLine();
const char* restoreLine();

} // namespace MaximaRequestState
