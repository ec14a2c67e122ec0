#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::core {

// The order draft the assistant hands to the new-order form for confirmation; every field is
// what the assistant understood, none where it heard nothing.
struct AiOrderDraft {
    std::optional<QString> customerName;
    std::optional<QString> itemName;
    std::optional<QString> ralColor;  // "RAL 9016"
    std::optional<int> quantity;
    std::optional<double> areaM2;
    std::optional<QDate> dueDate;
    QString notes;
    QStringList missing;  // Polish labels of the fields not heard
};

}  // namespace korvina::core
