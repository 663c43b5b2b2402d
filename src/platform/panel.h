// TPanel: a button-face container with an outer and an inner one-pixel bevel.
#pragma once

#include <QWidget>

namespace tovanel::platform {

// A widget that holds two bevel styles, each open to Qt's property system, and paints them itself;
// a new one shows a raised outer bevel alone.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    // Registers the names, so that a property can be written by text such as "bvLowered".
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget *parent = nullptr);

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void setBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void setBevelInner(TBevelCut value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
};

} // namespace tovanel::platform
