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
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        auto *Box = qobject_cast<QMessageBox *>(Watched);
        if (Box && Event->type() == QEvent::Show && !Event->spontaneous())
            QTimer::singleShot(0, this, [this, Guard = QPointer<QMessageBox>(Box)] { Answer(Guard); });
        return false;
    }

private:
    void Answer(QMessageBox *Box) {
        if (!Box)
            return;
        Shown.push_back({Box->windowTitle(), Box->text(), Box->icon(), Box->buttons().size(),
                         Box->standardButtons(), Box->parent() != nullptr, Box->isModal()});
        if (WhileShown)
            WhileShown(*Box);
        if (OnAnswered)
            OnAnswered(Shown.back());
        Box->button(QMessageBox::Ok)->click();
    }
};
