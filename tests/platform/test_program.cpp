// A small program built like the real one, run as a subprocess by
// application_test to see how it starts, reports and ends. It answers every
// message box at once and writes what happened to standard output:
//   box <caption>|<text>         a message box was shown (and answered)
//   shown <form>, hidden <form>, destroyed <form>
//   activated <form>             its OnActivate ran
// The first argument picks what it does:
//   run              start, show the second form too, then wait for a close
//                    request (a signal, say)
//   close            start, then close the main form from the loop, while a
//                    field that fails its check on losing the focus has it
//   report           start, show the default error reporting, then close
//   missing-layout   create the main form, then fail to create a form
//                    whose layout is missing
#include "message_box_answerer.h"
#include "test_forms.h"

#include "core/exception.h"
#include "platform/application.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>

#include <cstdio>

using namespace tovanel;

namespace {

void Say(const QString &Line) {
    std::printf("%s\n", qPrintable(Line));
    std::fflush(stdout);
}

// Reports every showing, hiding and destruction.
template <class TBase>
class TTraced : public TBase {
public:
    ~TTraced() override { Say("destroyed " + this->windowTitle()); }

protected:
    void showEvent(QShowEvent *Event) override {
        TBase::showEvent(Event);
        Say("shown " + this->windowTitle());
    }
    void hideEvent(QHideEvent *Event) override {
        TBase::hideEvent(Event);
        Say("hidden " + this->windowTitle());
    }
};

// A field with a check on losing the focus, like the date fields.
class TCheckedEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *Event) override {
        QLineEdit::focusOutEvent(Event);
        throw core::Exception("Checked on losing the focus");
    }
};

TTraced<test::TTestForm> *Form1 = nullptr;
TTraced<test::TTestDialog> *Form2 = nullptr;
test::TMissingForm *Form3 = nullptr;

} // namespace

int main(int argc, char *argv[]) {
    platform::TApplication Application(argc, argv);
    const QString Mode = Application.arguments().value(1);
    TMessageBoxAnswerer Answerer;
    Answerer.OnAnswered = [](const TShownBox &Box) { Say("box " + Box.Caption + "|" + Box.Text); };
    try {
        Application.CreateForm(Form1);
        if (Mode == "missing-layout")
            Application.CreateForm(Form3);
        Application.CreateForm(Form2);

        const auto SayActivated = [](platform::TForm *Form) {
            QObject::connect(Form, &platform::TForm::OnActivate, [Form] { Say("activated " + Form->windowTitle()); });
        };
        SayActivated(Form1);
        SayActivated(Form2);
        if (Mode == "run")
            QTimer::singleShot(0, Form2, &platform::TForm::Show);
        if (Mode == "close") {
            auto *Edit = new TCheckedEdit(Form1);
            Edit->setObjectName("Edit1");
            Edit->setFocus();
            QTimer::singleShot(0, Form1, &QWidget::close);
        }
        if (Mode == "report") {
            QTimer::singleShot(0, Form1, [&Application] {
                Application.ShowException(core::Exception("Something failed"));
                Form1->close();
            });
        }
        Application.Run();
    } catch (const std::exception &E) {
        Application.ShowStartupFailure(E);
        return 1;
    }
    return 0;
}
