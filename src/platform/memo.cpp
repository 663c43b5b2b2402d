#include "platform/memo.h"

#include <QEvent>

namespace tovanel::platform {

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
}

QStringList TMemo::Lines() const { return toPlainText().split(u'\n'); }

void TMemo::setLines(const QStringList &value) { setPlainText(value.join(u'\n')); }

void TMemo::changeEvent(QEvent *event) {
    // Qt's read-only text is selectable by mouse only; a read-only memo
    // keeps its caret and keyboard selection.
    if (event->type() == QEvent::ReadOnlyChange && isReadOnly())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPlainTextEdit::changeEvent(event);
}

} // namespace tovanel::platform
