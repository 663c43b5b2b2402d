/*
 * Exposes the masked date field to assistive technology in two directions. For queries, the
 * accessible object keeps no copy of the text: it reads the field's model at the time of the call
 * and sends edits, caret moves and selections to the widget. For announcements, the notices object
 * holds the text, caret and selection it last saw, compares them with the model after a change,
 * and raises Qt events for the differences. It stores the new state even when it announces
 * nothing, so a later comparison starts from what the field shows now.
 */
#include "platform/mask_edit_accessible.h"

#include "platform/accessible.h"
#include "platform/mask_edit.h"

#include <QAccessible>

#include <algorithm>

namespace tovanel::platform {

namespace {

// One byte becomes one QChar, so an offset into the std::string is the same offset in the QString.
// A multi-byte decoding could shift offsets if the separator were outside ASCII.
QString Latin1(const std::string &text, std::size_t start, std::size_t length) {
    return QString::fromLatin1(text.data() + start, qsizetype(length));
}

// A stretch [start, end) of the field's text.
struct TSpan {
    int start;
    int end;
};

class TMaskEditAccessible : public TControlAccessible,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TMaskEditAccessible(TMaskEdit *edit) : TControlAccessible(edit, QAccessible::EditableText) {}

    // The value is the text as drawn, with "_" for empty positions, so it agrees with the offsets
    // of the text interface.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Shown();
        return TControlAccessible::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = TControlAccessible::state();
        s.editable = Edit()->isEnabled();
        s.selectableText = true;
        return s;
    }

    // The casts matter because the result is a void pointer: with several base classes, each
    // interface sits at its own address inside the object. The editable interface depends on the
    // enabled state at the time of the query, in step with the editable flag in state().
    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return Edit()->isEnabled() ? static_cast<QAccessibleEditableTextInterface *>(this) : nullptr;
        return TControlAccessible::interface_cast(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = Model().SelStart();
            *endOffset = Model().SelStart() + Model().SelLength();
        }
    }
    // The highlighted character at the caret does not count as a selection; clients learn of it
    // through cursorPosition().
    int selectionCount() const override { return Model().SelLength() > 0 ? 1 : 0; }
    // The field has one selection at most: a new one replaces it.
    void addSelection(int startOffset, int endOffset) override { Edit()->SelectCharacters(startOffset, endOffset); }
    // Clicking at the present caret drops the selection while starting from the position the caret
    // already has.
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0 && selectionCount() == 1)
            Edit()->ClickCharacter(Model().Caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            Edit()->SelectCharacters(startOffset, endOffset);
    }

    int cursorPosition() const override { return Model().Caret(); }
    void setCursorPosition(int position) override { Edit()->ClickCharacter(position); }

    // A negative or too large end means the end of the text, so text(0, -1) is everything. The end
    // is settled first because std::clamp needs an upper bound that is not below 0.
    QString text(int startOffset, int endOffset) const override {
        const int length = characterCount();
        if (endOffset < 0 || endOffset > length)
            endOffset = length;
        startOffset = std::clamp(startOffset, 0, endOffset);
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return Model().Length(); }

    // Walks the items from the start of the text up to the one holding the offset and keeps the
    // last that counts. In "12/__/2024", the word before offset 4 is found so: the item there is
    // [3, 5), the walk meets [0, 2), then skips the separator [2, 3), and the answer is "12". With
    // nothing before, the result is empty at 0.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override {
        offset = Resolved(offset);
        const int from = offset < characterCount() ? ItemAt(offset, boundary).start : characterCount();
        TSpan found{0, 0};
        for (int pos = 0; pos < from;) {
            const TSpan item = ItemAt(pos, boundary);
            if (IsItem(item, boundary) && item.end <= from)
                found = item;
            pos = item.end;
        }
        return Span(found, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override {
        offset = Resolved(offset);
        const int length = characterCount();
        // Starts behind the item at the offset, so the rest of that item is not returned. For
        // offset 4 in "12/__/2024" the walk begins at 5, passes over the separator and returns
        // "2024" as [6, 10).
        for (int pos = offset < length ? ItemAt(offset, boundary).end : length; pos < length;) {
            const TSpan item = ItemAt(pos, boundary);
            if (IsItem(item, boundary))
                return Span(item, startOffset, endOffset);
            pos = item.end;
        }
        return Span({length, length}, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override {
        offset = std::clamp(Resolved(offset), 0, characterCount());
        // Behind the last character there is no character or word, only an empty span, but the
        // line still contains that position. The min below then steps back onto the last
        // character, since ItemAt needs a position inside the text.
        if (offset == characterCount() && !IsWhole(boundary))
            return Span({offset, offset}, startOffset, endOffset);
        return Span(ItemAt(std::min(offset, characterCount() - 1), boundary), startOffset, endOffset);
    }

    // The widget works in its own coordinates and assistive technology in screen coordinates,
    // hence the mapping here and the reverse one in offsetAtPoint(). The caret's place behind the
    // text has no character and gives an empty rectangle.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount())
            return {};
        const QRect local = Edit()->CharacterRect(offset);
        return {Edit()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint &point) const override { return Edit()->CharacterAt(Edit()->mapFromGlobal(point)); }

    void scrollToSubstring(int, int) override {} // every character is always in view
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { Edit()->DeleteCharacters(startOffset, endOffset); }
    void insertText(int offset, const QString &text) override { Edit()->PasteOver(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        Edit()->PasteOver(startOffset, endOffset, text);
    }

private:
    // The cast holds because the constructor accepts nothing but a TMaskEdit.
    TMaskEdit *Edit() const { return static_cast<TMaskEdit *>(widget()); }
    const TMaskEditModel &Model() const { return Edit()->Model(); }
    QString Shown() const { return QString::fromLatin1(Model().Shown()); }

    // By the text interface's convention -2 stands for the caret and -1 for the end.
    int Resolved(int offset) const {
        if (offset == -2)
            return cursorPosition();
        if (offset == -1)
            return characterCount();
        return offset;
    }

    // The field is one line, one sentence, one paragraph.
    static bool IsWhole(QAccessible::TextBoundaryType boundary) {
        return boundary != QAccessible::CharBoundary && boundary != QAccessible::WordBoundary;
    }

    // The item at pos (0 <= pos < length): its character; the part of the date
    // around it, or the separator, which is no word; or the whole text.
    TSpan ItemAt(int pos, QAccessible::TextBoundaryType boundary) const {
        if (IsWhole(boundary))
            return {0, characterCount()};
        if (boundary == QAccessible::CharBoundary || !Model().IsDigitPosition(pos))
            return {pos, pos + 1};
        // Grows both ways from pos. The loops stop at a separator or at the edge of the text,
        // since positions outside it are not digit positions. The span contains at least pos
        // itself, so the walks that continue at its end always advance.
        TSpan span{pos, pos};
        while (Model().IsDigitPosition(span.start - 1))
            --span.start;
        while (Model().IsDigitPosition(span.end))
            ++span.end;
        return span;
    }

    // Looking at the first position is enough: ItemAt never puts digit positions and separators
    // into one word span.
    bool IsItem(TSpan item, QAccessible::TextBoundaryType boundary) const {
        return boundary != QAccessible::WordBoundary || Model().IsDigitPosition(item.start);
    }

    QString Span(TSpan span, int *startOffset, int *endOffset) const {
        *startOffset = span.start;
        *endOffset = span.end;
        return text(span.start, span.end);
    }
};

} // namespace

QAccessibleInterface *NewMaskEditAccessible(TMaskEdit *edit) { return new TMaskEditAccessible(edit); }

TMaskEditNotices::TMaskEditNotices(const TMaskEditModel &model)
    : text_(model.Shown()), caret_(model.Caret()), selStart_(model.SelStart()), selLength_(model.SelLength()) {}

namespace {

// The field the focus is coming back to, as its window comes back, tells
// nothing until it has the focus: Orca would take a change first heard as
// the focus itself, and then say only the stretch that changed instead of
// the field's name and text.
bool AwaitsFocus(const QObject *edit) {
    // The notices take a plain QObject, so callers must pass a widget here.
    const auto *field = static_cast<const QWidget *>(edit);
    // A window remembers its focus widget while it is inactive. A field changed while the focus
    // belongs to another widget of the window is not held back by this test.
    return !field->hasFocus() && field->window()->focusWidget() == field;
}

} // namespace

void TMaskEditNotices::TextChanged(QObject *edit, const TMaskEditModel &model) {
    const std::string &now = model.Shown();
    if (now != text_ && QAccessible::isActive() && !AwaitsFocus(edit)) {
        // Trims the common beginning, then the common end, leaving the stretch that differs. From
        // "12/__/2024" to "12/3_/2024" that is "_" replaced by "3" at 3.
        std::size_t start = 0;
        while (start < now.size() && start < text_.size() && now[start] == text_[start])
            ++start;
        std::size_t oldEnd = text_.size();
        std::size_t newEnd = now.size();
        // The bounds keep the end from running back into the beginning already matched. When
        // "12/31/2222" becomes "12/31/22222", start is 10, nothing is left of the old text, and
        // the event reports "2" inserted at 10.
        while (oldEnd > start && newEnd > start && text_[oldEnd - 1] == now[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
        QAccessibleTextUpdateEvent update(edit, int(start), Latin1(text_, start, oldEnd - start),
                                          Latin1(now, start, newEnd - start));
        QAccessible::updateAccessibility(&update);
    }
    // Stored outside the condition, so a change that went unannounced is not reported later as
    // part of another one.
    text_ = now;
    CaretChanged(edit, model);
}

void TMaskEditNotices::CaretChanged(QObject *edit, const TMaskEditModel &model) {
    const int caret = model.Caret();
    const int selStart = model.SelStart();
    const int selLength = model.SelLength();
    if (QAccessible::isActive() && !AwaitsFocus(edit)) {
        // Where no selection is does not matter.
        if (selLength != selLength_ || (selLength > 0 && selStart != selStart_)) {
            QAccessibleTextSelectionEvent selection(edit, selStart, selStart + selLength);
            QAccessible::updateAccessibility(&selection);
        }
        if (caret != caret_) {
            QAccessibleTextCursorEvent cursor(edit, caret);
            QAccessible::updateAccessibility(&cursor);
        }
    }
    caret_ = caret;
    selStart_ = selStart;
    selLength_ = selLength;
}

} // namespace tovanel::platform
