#include "app/shell/navigation.h"

#include "app/ui/icons.h"

namespace korvina::shell {

QString sectionGlyph(SectionIcon icon) {
    switch (icon) {
        case SectionIcon::Dashboard:
            return QStringLiteral("⌂");
        case SectionIcon::People:
            return QStringLiteral("☺");
        case SectionIcon::Receipt:
            return QStringLiteral("▤");
        case SectionIcon::Factory:
            return QStringLiteral("⚒");
        case SectionIcon::ProductionMachineOutlined:
            return QStringLiteral("⚙");
        case SectionIcon::StorageBox:
            return QStringLiteral("▣");
        case SectionIcon::Sparkles:
            return QStringLiteral("✦");
        case SectionIcon::DeliveryTruck:
            return ui::glyph::truck;
        case SectionIcon::ProductionMachineFilled:
            return QStringLiteral("◉");
        case SectionIcon::Checklist:
            return QStringLiteral("☑");
        case SectionIcon::BarChart:
            return QStringLiteral("▥");
        case SectionIcon::QuoteSheet:
            return QStringLiteral("✎");
        case SectionIcon::SupportAgent:
            return QStringLiteral("☎");
        case SectionIcon::AccountCircle:
            return QStringLiteral("◎");
    }
    return {};
}

}  // namespace korvina::shell
