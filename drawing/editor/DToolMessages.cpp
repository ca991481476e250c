// The message box of the drawing tools and its replaceable sink.
#include "drawing/editor/DToolMessages.h"

#include <QMessageBox>
#include <utility>

namespace {
DToolMessages::Sink& sink()
{
    static DToolMessages::Sink s;
    return s;
}
} // namespace

void DToolMessages::show(const QString& text, QWidget* parent)
{
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

DToolMessages::Sink DToolMessages::setSink(Sink s)
{
    return std::exchange(sink(), std::move(s));
}
