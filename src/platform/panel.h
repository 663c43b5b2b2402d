// TPanel: a button-face container with an outer and an inner one-pixel bevel.
#pragma once

#include <QWidget>

namespace tovanel::platform {

class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget *parent = nullptr);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void setBevelInner(TBevelCut Value);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

} // namespace tovanel::platform
