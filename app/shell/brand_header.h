#pragma once

#include <QWidget>

namespace korvina::shell {

// The product mark in a square of the given size (88 in the wide top row, 54 in the compact bar).
class BrandHeader : public QWidget {
    Q_OBJECT
public:
    explicit BrandHeader(int size = 144, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvina::shell
