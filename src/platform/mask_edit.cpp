#include "mask_edit.h"

#include "platform/accessible.h"
#include "platform/protected.h"
#include "platform/run_time.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tovanel::platform {

namespace {

constexpr int kMargin = 2; // between the frame and the text

// The model speaks single-byte characters; anything beyond ASCII is refused there anyway.
char ModelChar(QChar c) { return c.unicode() < 0x7f ? static_cast<char>(c.unicode()) : '\x7f'; }

std::string ModelText(const QString &text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        result += ModelChar(c);
    return result;
}

// The characters a key types: Ctrl with a letter gives its control character
// (Ctrl+C is 3), Alt and Meta combinations type nothing.
std::string TypedCharacters(const QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (modifiers & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return std::string(1, static_cast<char>(key - Qt::Key_A + 1));
        return {};
    }
    return ModelText(event->text());
}

// The control that a press at pos of the window top gives the focus to, by the
// toolkit's own rule: the first enabled widget, from the one under the mouse up
// to the window, that takes the focus by click; none when a widget that has the
// focus comes first.
QWidget *FocusTakerAt(QWidget *top, QPoint pos) {
    QWidget *under = top->childAt(pos);
    for (QWidget *w = under ? under : top; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return w;
        if (w->isWindow() || w->hasFocus())
            return nullptr;
    }
    return nullptr;
}

// The characters [start, end) selected as a drag over them selects them; an
// empty range puts the caret at start, as a click there does.
void SelectRange(TMaskEditModel &model, int start, int end) {
    if (start > end)
        std::swap(start, end);
    start = std::max(start, 0);
    if (end > start)
        model.Drag(start, end);
    else
        model.Click(start);
}

} // namespace

TMaskEdit::TMaskEdit(QWidget *parent)
    : QWidget(parent), model_(RunTime().DateSettings.Separator, [this] { Changed(); }) {
    RegisterAccessible<TMaskEdit, NewMaskEditAccessible>();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
}

QString TMaskEdit::Text() const { return QString::fromLatin1(model_.Text()); }

void TMaskEdit::SetText(const QString &value) { model_.SetText(ModelText(value)); }

void TMaskEdit::Changed() {
    update();
    notices_.TextChanged(this, model_);
    Protected([this] { emit OnChange(this); });
}

void TMaskEdit::Refresh() {
    update();
    notices_.CaretChanged(this, model_);
}

void TMaskEdit::Beep() { QApplication::beep(); }

QSize TMaskEdit::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {metrics.horizontalAdvance(QStringLiteral("00/00/0000")) + 2 * (frame + kMargin) + 1,
            metrics.height() + 2 * (frame + kMargin)};
}

QRect TMaskEdit::TextArea() const {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return rect().adjusted(frame + kMargin, frame, -(frame + kMargin), -frame);
}

int TMaskEdit::Advance(int index) const {
    return fontMetrics().horizontalAdvance(QString::fromLatin1(model_.Shown()).left(index));
}

// A text wider than the field (a five-digit year in a narrow field) is drawn
// squeezed to fit, so that no digit is hidden.
qreal TMaskEdit::Squeeze() const {
    const int width = Advance(model_.Length());
    const int room = TextArea().width();
    return width > room && room > 0 ? static_cast<qreal>(room) / width : 1.0;
}

int TMaskEdit::XAt(int index) const { return TextArea().left() + qRound(Advance(index) * Squeeze()); }

int TMaskEdit::IndexAt(int x) const {
    for (int i = 0; i < model_.Length(); ++i)
        if (x < XAt(i + 1))
            return i;
    return model_.Length();
}

int TMaskEdit::BoundaryAt(int x) const {
    int nearest = 0;
    for (int i = 1; i <= model_.Length(); ++i)
        if (std::abs(x - XAt(i)) < std::abs(x - XAt(nearest)))
            nearest = i;
    return nearest;
}

QRect TMaskEdit::CharacterRect(int index) const {
    const QRect area = TextArea();
    const int height = fontMetrics().height();
    const int top = area.top() + (area.height() - height) / 2;
    return {QPoint(XAt(index), top), QPoint(XAt(index + 1) - 1, top + height - 1)};
}

int TMaskEdit::CharacterAt(QPoint pos) const {
    if (!rect().contains(pos))
        return -1;
    const int index = IndexAt(pos.x());
    return index < model_.Length() ? index : -1;
}

void TMaskEdit::ClickCharacter(int index) {
    if (!isEnabled())
        return;
    model_.Click(std::max(index, 0));
    Refresh();
}

void TMaskEdit::SelectCharacters(int start, int end) {
    if (!isEnabled())
        return;
    SelectRange(model_, start, end);
    Refresh();
}

void TMaskEdit::DeleteCharacters(int start, int end) {
    if (!isEnabled())
        return;
    if (start > end)
        std::swap(start, end);
    bool digits = false;
    for (int pos = std::max(start, 0); pos < std::min(end, model_.Length()); ++pos)
        digits = digits || model_.IsDigitPosition(pos);
    if (!digits)
        return;
    SelectRange(model_, start, end);
    model_.Delete();
    Refresh();
}

void TMaskEdit::PasteOver(int start, int end, const QString &text) {
    if (!isEnabled())
        return;
    SelectRange(model_, start, end);
    model_.Paste(ModelText(text));
    Refresh();
}

void TMaskEdit::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect area = TextArea();
    const QFontMetrics metrics = fontMetrics();
    const qreal squeeze = Squeeze();
    painter.translate(area.left(), 0);
    painter.scale(squeeze, 1);
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    const QString shown = QString::fromLatin1(model_.Shown());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRectF(0, top, Advance(model_.Length()) + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
    if (!hasFocus())
        return;
    const int start = model_.HighlightStart();
    const int length = model_.HighlightLength();
    if (length == 0) {
        // Behind the text nothing is overwritten: a thin caret.
        painter.fillRect(QRectF(Advance(start), top, 1 / squeeze, metrics.height()), palette().color(QPalette::Text));
        return;
    }
    const QRectF band(Advance(start), top, Advance(start + length) - Advance(start), metrics.height());
    painter.fillRect(band, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, shown.mid(start, length));
}

void TMaskEdit::CopySelection() {
    const std::string copied = model_.Copy();
    if (!copied.empty())
        QGuiApplication::clipboard()->setText(QString::fromLatin1(copied));
}

void TMaskEdit::Paste() { model_.Paste(ModelText(QGuiApplication::clipboard()->text())); }

void TMaskEdit::keyPressEvent(QKeyEvent *event) {
    using M = TMaskEditModel::TMove;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl+C, Ctrl+V and Ctrl+X copy, paste and cut as users expect; typed as
    // characters they would blank a selected date instead.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C:
            CopySelection();
            Refresh();
            return;
        case Qt::Key_V:
            Paste();
            Refresh();
            return;
        case Qt::Key_X:
            CopySelection();
            model_.Delete();
            Refresh();
            return;
        default: break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Left: model_.Move(M::Left, shift); break;
    case Qt::Key_Right: model_.Move(M::Right, shift); break;
    case Qt::Key_Home: model_.Move(M::Home, shift); break;
    case Qt::Key_End: model_.Move(M::End, shift); break;
    case Qt::Key_Delete: model_.Delete(); break;
    case Qt::Key_Backspace: model_.Backspace(); break;
    case Qt::Key_Insert:
        if (shift) {
            Paste();
        } else if (event->modifiers() & Qt::ControlModifier) {
            CopySelection();
        } else {
            event->ignore();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (model_.Escape() == TMaskEditModel::TAnswer::Unused) {
            event->ignore();
            return;
        }
        // The text comes back as a whole, which a screen reader does not read out.
        Announce(window(), QString::fromLatin1(model_.Shown()));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Checked where the window first saw it; it goes on to the window.
        event->ignore();
        return;
    default: {
        const std::string typed = TypedCharacters(event);
        if (typed.empty()) {
            event->ignore();
            return;
        }
        for (char c : typed)
            if (model_.Type(c) == TMaskEditModel::TAnswer::Beep)
                Beep();
        break;
    }
    }
    Refresh();
}

void TMaskEdit::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressIndex_ = IndexAt(event->position().toPoint().x());
    model_.Click(pressIndex_);
    Refresh();
}

void TMaskEdit::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    model_.Drag(pressIndex_, BoundaryAt(event->position().toPoint().x()));
    Refresh();
}

void TMaskEdit::focusInEvent(QFocusEvent *event) {
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason: // the window comes back: no entering
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason: break;
    default:
        model_.Enter();
        if (event->reason() != Qt::MouseFocusReason)
            model_.SelectAll();
        break;
    }
    if (QWindow *handle = window()->windowHandle())
        handle->installEventFilter(this);
    QWidget::focusInEvent(event);
    // Qt tells assistive technology of the new focus only after this handler
    // returns; a caret notice before that reads as a silent move of the focus,
    // and the field would be read without its name and role.
    QMetaObject::invokeMethod(
        this, [this] { notices_.CaretChanged(this, model_); }, Qt::QueuedConnection);
}

// Enter, and the keys and presses by which the toolkit would move the focus away.
bool TMaskEdit::IsCheckedInput(const QEvent *event) const {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        default: return false;
        }
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QWidget *taker = FocusTakerAt(window(), static_cast<const QMouseEvent *>(event)->position().toPoint());
        return taker && taker != this;
    }
    default: return false;
    }
}

bool TMaskEdit::eventFilter(QObject *watched, QEvent *event) {
    if (hasFocus() && watched == window()->windowHandle() && IsCheckedInput(event) && !model_.Check()) {
        Refresh();
        Beep();
        // Eating the input keeps the focus here: nothing that follows from it happens.
        Protected([] { throw EDBEditError(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tovanel::platform
