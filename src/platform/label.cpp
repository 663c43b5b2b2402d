/*
 * Draws a caption, broken at spaces when wrapping is on, and fits the widget's size to it. Lines()
 * breaks the text by the current width and font; AdjustBounds() measures its result and
 * paintEvent() draws it, so both work from the same lines. Changes of caption, font, size or
 * wrapping lead to AdjustBounds(), which does nothing while the layout is loading. The accessible
 * interface reads the caption and the FocusControl name from the label at each query.
 */
#include "platform/label.h"

#include "platform/accessible.h"
#include "platform/layout_notice.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tovanel::platform {

namespace {

// Static text named by its caption; the label of its FocusControl.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        // An accessibleName set on the widget takes precedence over the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->Caption();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto result = QAccessibleWidget::relations(match);
        // FocusControl is an object name, looked up in the label's window at each query, so the
        // control may be built after the label. A name that matches no widget adds no relation.
        if ((match & QAccessible::Labelled) && !Label()->FocusControl().isEmpty()) {
            const auto *control = Label()->window()->findChild<QWidget *>(Label()->FocusControl());
            if (control && control != Label())
                if (QAccessibleInterface *labelled =
                        QAccessible::queryAccessibleInterface(const_cast<QWidget *>(control)))
                    result.append({labelled, QAccessible::Labelled});
        }
        return result;
    }

private:
    TLabel *Label() const { return static_cast<TLabel *>(widget()); }
};

QAccessibleInterface *NewLabelAccessible(TLabel *label) { return new TLabelAccessible(label); }

} // namespace

TLabel::TLabel(QWidget *parent) : QWidget(parent) { RegisterAccessible<TLabel, NewLabelAccessible>(); }

void TLabel::setCaption(const QString &value) {
    caption_ = value;
    AdjustBounds();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TLabel::setAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::setWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    update();
}

// Fills each line with as many words as fit. With width 50, a space of 5 and words of 30, 15 and
// 20, the first two measure 50 and share a line; the third starts another. A word wider than the
// label is not broken.
QStringList TLabel::Lines() const {
    if (!wordWrap_)
        return {caption_};
    const QFontMetrics metrics = fontMetrics();
    QStringList result;
    QString line;
    for (const QString &word : caption_.split(u' ')) {
        if (line.isEmpty()) {
            line = word;
            continue;
        }
        const QString longer = line + u' ' + word;
        if (metrics.horizontalAdvance(longer) <= width()) {
            line = longer;
        } else {
            result.append(line);
            line = word;
        }
    }
    // The last line is still pending here; an empty caption gives one empty line.
    result.append(line);
    return result;
}

// Wrapping in the width of the longest wrapped line gives the same lines
// again, so refitting after every resize settles at once. A label without a
// caption keeps its bounds: a layout sets the bounds before the caption, and
// wrapping needs the width it set.
void TLabel::AdjustBounds() {
    if (!autoSize_ || caption_.isEmpty() || LayoutLoading(this))
        return;
    const QFontMetrics metrics = fontMetrics();
    const QStringList shown = Lines();
    int width = 0;
    for (const QString &line : shown)
        width = std::max(width, metrics.horizontalAdvance(line));
    // A changed size comes back through resizeEvent(); the repeat ends once the size stays the
    // same.
    resize(width, metrics.height() * int(shown.size()));
}

void TLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    int top = 0;
    for (const QString &line : Lines()) {
        // drawText() takes the baseline, hence the ascent: with height 16 and ascent 13, baselines
        // fall at 13 and 29.
        painter.drawText(0, top + metrics.ascent(), line);
        top += metrics.height();
    }
}

void TLabel::resizeEvent(QResizeEvent *) { AdjustBounds(); }

bool TLabel::event(QEvent *event) {
    // Makes up for the fits skipped during loading; TForm clears its loading flag before sending
    // this notice.
    if (event->type() == LayoutLoadedEvent())
        AdjustBounds();
    return QWidget::event(event);
}

void TLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    QWidget::changeEvent(event);
}

} // namespace tovanel::platform
