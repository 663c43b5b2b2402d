#include "platform/memo.h"

#include "platform/accessible.h"
#include "platform/label.h"
#include "platform/layout_notice.h"

#include <QEvent>

#include <utility>

namespace tovanel::platform {

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent), waiting_(LayoutLoading(this)) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
}

QStringList TMemo::Lines() const { return pending_ ? *pending_ : toPlainText().split(u'\n'); }

void TMemo::setLines(const QStringList &value) {
    if (waiting_)
        pending_ = value;
    else
        setPlainText(value.join(u'\n'));
}

// The font first, into the still empty text, then the lines: laid out once.
void TMemo::ApplyPending() {
    waiting_ = false;
    document()->setDefaultFont(font());
    if (pending_)
        setPlainText(std::exchange(pending_, std::nullopt)->join(u'\n'));
}

bool TMemo::event(QEvent *event) {
    if (event->type() == LayoutLoadedEvent()) {
        NameByLabel();
        if (waiting_)
            ApplyPending();
    }
    return QPlainTextEdit::event(event);
}

// Qt's own interface of the text names it by accessibleName alone.
void TMemo::NameByLabel() {
    if (!accessibleName().isEmpty())
        return;
    const QList<TLabel *> labels = LabelsOf(this);
    if (!labels.isEmpty())
        setAccessibleName(labels.first()->Caption());
}

void TMemo::changeEvent(QEvent *event) {
    // Qt's read-only text is selectable by mouse only; a read-only memo
    // keeps its caret and keyboard selection.
    if (event->type() == QEvent::ReadOnlyChange && isReadOnly())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The text control takes the font at the notice.
    if (event->type() == QEvent::FontChange && waiting_) {
        QAbstractScrollArea::changeEvent(event);
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

} // namespace tovanel::platform
