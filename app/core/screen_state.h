#pragma once

#include <QString>
#include <QStringList>

namespace korvina::core {

// What each stateful screen shows before the user touches anything. Screens start their own
// state from these values; unnamed working flags of a screen start false unless noted.

struct MainWindowDefaults {
    int selectedSection = 0;
};

struct SignInScreenDefaults {
    // Owner mode off: the employee segment is shown first.
    bool ownerMode = false;
    bool busy = false;
    bool showPassword = false;
    bool rememberMe = false;
    int textFieldCount = 6;
};

struct ShopCreationFormDefaults {
    int textFieldCount = 1;
};

struct OrderListDefaults {
    int rowsShown = 50;
    // Each request for more rows adds this many.
    int rowsStep = 50;
    QString stageFilter = QStringLiteral("all");
    QString search;
};

struct SurfaceCalculatorDefaults {
    QString shape = QStringLiteral("sheet");
    bool firstFlag = false;
    bool secondFlag = false;
    int textFieldCount = 6;
    // The first four fields, in order.
    QStringList prefilled = {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1"),
                             QStringLiteral("0")};
};

struct OrderLabelDialogDefaults {
    bool working = false;
};

struct CodeSearchFieldDefaults {
    bool handled = false;
};

struct InvoiceRegisterDefaults {
    QString search;
    QString filter = QStringLiteral("Wszystkie");
    QString currency = QStringLiteral("PLN");
    QString status = QStringLiteral("all");
    bool firstFlag = false;
    bool secondFlag = true;
    bool thirdFlag = false;
};

struct InvoiceFormDefaults {
    QString language = QStringLiteral("pl");
    QString currency = QStringLiteral("PLN");
    QString kind = QStringLiteral("invoice");
    QString paymentMethod = QStringLiteral("Przelew");
};

struct AiAssistantDefaults {
    QString period = QStringLiteral("today");
    QString mode = QStringLiteral("draft");
};

struct PaintStockDefaults {
    QString search;
    QString filter = QStringLiteral("all");
};

struct WorkshopSuppliersDefaults {
    QString search;
    QString category = QStringLiteral("Wszystkie");
};

struct CoatingDefectsGuideDefaults {
    QString category;
    QString substrate;
    QString stage;
};

struct KsefTestScreenDefaults {
    QString document = QStringLiteral("demo-invoice");
};

struct PartnerCarouselDefaults {
    int currentPage = 0;
};

struct LineMonitoringDefaults {
    QString scenario = QStringLiteral("production");
    QString connection = QStringLiteral("opcua");
    int number = 16;
};

struct ProductionCentreDefaults {
    int selectedTab = 0;
};

// The text form of an enumeration value the program keeps as text: the enumeration's name,
// "." and the value's name ("OrderStatus.painted").
[[nodiscard]] inline QString enumValueText(const QString& enumName, const QString& valueName) {
    return enumName + QLatin1Char('.') + valueName;
}

}  // namespace korvina::core
