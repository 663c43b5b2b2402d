// The yardstick for start-up and memory (startup.sh): a plain Qt window with
// the main window's controls and nothing of ours around them: a list of the
// table's species, three masked line edits, a few labels, placed as the main window
// places them. Closing it ends the program.
#include "core/gestation_table.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(427, 326);

    auto *list = new QListWidget(&window);
    list->setGeometry(12, 104, 173, 149);
    tovanel::core::InitAnimals();
    for (const tovanel::core::TAnimal &animal : tovanel::core::Animals)
        list->addItem(QString::fromLatin1(animal.Name.data(), qsizetype(animal.Name.size())));
    list->setCurrentRow(0);

    const struct {
        int x, y;
        const char *text;
    } dates[] = {{312, 104, "03/05/2024"}, {312, 172, "04/29/2025"}, {312, 220, "09/26/2025"}};
    for (const auto &date : dates) {
        auto *edit = new QLineEdit(&window);
        edit->setGeometry(date.x, date.y, 85, 24);
        edit->setInputMask(QStringLiteral("99/99/0000;_"));
        edit->setText(QString::fromLatin1(date.text));
    }

    const struct {
        int x, y;
        const char *text;
    } labels[] = {{125, 72, "Copyright \u00a9 Sollemar, Inc."},
                  {200, 108, "Breeding Date:"},
                  {204, 176, "Birthing Date:"},
                  {348, 200, "to"},
                  {8, 284, "Provided by:"}};
    for (const auto &label : labels)
        (new QLabel(QString::fromUtf8(label.text), &window))->move(label.x, label.y);

    window.show();
    return application.exec();
}
