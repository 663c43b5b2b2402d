#include "platform/label.h"

#include "platform/form.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tovanel::platform {

TLabel::TLabel(QWidget *parent) : QWidget(parent) {}

void TLabel::setCaption(const QString &Value)
{
    FCaption = Value;
    AdjustBounds();
    update();
}

void TLabel::setAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::setWordWrap(bool Value)
{
    FWordWrap = Value;
    AdjustBounds();
    update();
}

QStringList TLabel::Lines() const
{
    if (!FWordWrap)
        return {FCaption};
    const QFontMetrics Metrics = fontMetrics();
    QStringList Result;
    QString Line;
    for (const QString &Word : FCaption.split(u' ')) {
        if (Line.isEmpty()) {
            Line = Word;
            continue;
        }
        const QString Longer = Line + u' ' + Word;
        if (Metrics.horizontalAdvance(Longer) <= width()) {
            Line = Longer;
        } else {
            Result.append(Line);
            Line = Word;
        }
    }
    Result.append(Line);
    return Result;
}

// Wrapping in the width of the longest wrapped line gives the same lines
// again, so refitting after every resize settles at once. A label without a
// caption keeps its bounds: a layout sets the bounds before the caption, and
// wrapping needs the width it set.
void TLabel::AdjustBounds()
{
    const auto *Form = qobject_cast<const TForm *>(window());
    if (!FAutoSize || FCaption.isEmpty() || (Form && Form->Loading()))
        return;
    const QFontMetrics Metrics = fontMetrics();
    const QStringList Shown = Lines();
    int Width = 0;
    for (const QString &Line : Shown)
        Width = std::max(Width, Metrics.horizontalAdvance(Line));
    resize(Width, Metrics.height() * int(Shown.size()));
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics Metrics = fontMetrics();
    int Top = 0;
    for (const QString &Line : Lines()) {
        Painter.drawText(0, Top + Metrics.ascent(), Line);
        Top += Metrics.height();
    }
}

void TLabel::resizeEvent(QResizeEvent *)
{
    AdjustBounds();
}

void TLabel::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::FontChange)
        AdjustBounds();
    QWidget::changeEvent(Event);
}

} // namespace tovanel::platform
