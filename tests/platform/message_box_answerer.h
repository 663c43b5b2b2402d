// Answers every message box as soon as it is shown, noting what it said, so
// that tests can run code that blocks in a box. While the box is still up,
// an optional check runs, to look at the program around it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

struct TShownBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon;
    QList<QAbstractButton *>::size_type ButtonCount;
    QMessageBox::StandardButtons Buttons;
    bool HasParent;
    bool Modal;
};

class TMessageBoxAnswerer : public QObject {
public:
    std::vector<TShownBox> Shown;
    std::function<void(QMessageBox &)> WhileShown;
    std::function<void(const TShownBox &)> OnAnswered;

    TMessageBoxAnswerer() { qApp->installEventFilter(this); }
    ~TMessageBoxAnswerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show && !event->spontaneous())
            QTimer::singleShot(0, this, [this, guard = QPointer<QMessageBox>(box)] { Answer(guard); });
        return false;
    }

private:
    void Answer(QMessageBox *box) {
        if (!box)
            return;
        Shown.push_back({box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->standardButtons(),
                         box->parent() != nullptr, box->isModal()});
        if (WhileShown)
            WhileShown(*box);
        if (OnAnswered)
            OnAnswered(Shown.back());
        box->button(QMessageBox::Ok)->click();
    }
};
