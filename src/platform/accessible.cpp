#include "platform/accessible.h"

#include "platform/bit_btn.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/mask_edit.h"
#include "platform/mask_edit_accessible.h"
#include "platform/panel.h"

#include <QAccessible>
#include <QKeySequence>

namespace tovanel::platform {

namespace {

// Qt may make a form's interface while its layout is still being loaded: the
// role is read when asked.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override {
        return widget()->property("BorderStyle").toString() == QLatin1String("bsDialog") ? QAccessible::Dialog
                                                                                         : QAccessible::Window;
    }
};

class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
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

// A push button as Qt's own, with the kind's part: a bkOK button is announced
// as the default button (Enter anywhere in its window presses it).
class TBitBtnAccessible : public QAccessibleWidget {
public:
    explicit TBitBtnAccessible(TBitBtn *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()
                ->text()
                .replace(QLatin1String("&&"), QLatin1String("\x01"))
                .remove(u'&')
                .replace(u'\x01', u'&');
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.defaultButton = Button()->Default();
        s.pressed = Button()->isDown();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            Button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override {
        if (actionName == pressAction() && !text(QAccessible::Accelerator).isEmpty())
            return {text(QAccessible::Accelerator)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    TBitBtn *Button() const { return static_cast<TBitBtn *>(widget()); }
};

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(TMaskEdit::staticMetaObject.className()))
        return NewMaskEditAccessible(static_cast<TMaskEdit *>(object));
    if (className == QLatin1String(TLabel::staticMetaObject.className()))
        return new TLabelAccessible(static_cast<TLabel *>(object));
    if (className == QLatin1String(TImage::staticMetaObject.className()))
        return new TControlAccessible(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String(TPanel::staticMetaObject.className()))
        return new TControlAccessible(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String(TBitBtn::staticMetaObject.className()))
        return new TBitBtnAccessible(static_cast<TBitBtn *>(object));
    if (className == QLatin1String(TForm::staticMetaObject.className()))
        return new TFormAccessible(static_cast<TForm *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

QList<TLabel *> LabelsOf(const QWidget *control) {
    QList<TLabel *> labels;
    if (control->objectName().isEmpty())
        return labels;
    for (TLabel *label : control->window()->findChildren<TLabel *>())
        if (label->FocusControl() == control->objectName())
            labels.append(label);
    return labels;
}

TControlAccessible::TControlAccessible(QWidget *control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

QString TControlAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        const QList<TLabel *> labels = LabelsOf(widget());
        if (!labels.isEmpty())
            return labels.first()->Caption();
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
TControlAccessible::relations(QAccessible::Relation match) const {
    auto result = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label)
        for (TLabel *label : LabelsOf(widget()))
            if (QAccessibleInterface *labelling = QAccessible::queryAccessibleInterface(label))
                result.append({labelling, QAccessible::Label});
    return result;
}

} // namespace tovanel::platform
