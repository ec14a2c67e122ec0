#pragma once

#include "app/base/json.h"
#include "app/core/member_role.h"
#include "app/core/records/applicator.h"
#include "app/core/records/business_partner.h"
#include "app/core/records/coating_record.h"
#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"
#include "app/core/records/powder_purchase_order.h"
#include "app/core/records/supplier_ad.h"
#include "app/core/records/workshop_supplier.h"
#include "app/core/workspace_data.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korvina::core {

// The signed-in company's profile and cost settings.
struct CompanySettings {
    std::optional<QString> companyId;
    std::optional<QString> companyName;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    double vatRate = 23.0;
    double powderKgPerM2 = 0.25;
    double fuelCostPerM2 = 0.0;
    double laborCostPerM2 = 0.0;
    QString currency = QStringLiteral("PLN");
    QString areaUnit = QStringLiteral("m²");
    QString weightUnit = QStringLiteral("kg");
    QString fuelUnit = QStringLiteral("m³");
    QString logoPath;
    // Signed address of the logo; valid for an hour, so never saved.
    QString logoUrl;

    friend bool operator==(const CompanySettings&, const CompanySettings&) = default;
};

// The current user's role in the company and the rights it grants.
struct MemberPermissions {
    MemberRole memberRole = MemberRole::Worker;
    QString memberDisplayName;
    bool canViewStatistics = false;
    bool canViewPrices = false;
    bool canManageCustomers = true;
    bool canManageInventory = false;
    bool canEditOrders = true;
    bool canManageInternalProduction = false;
    bool canManageEmployees = false;

    friend bool operator==(const MemberPermissions&, const MemberPermissions&) = default;
};

// Sign-in preferences and the legal consents the user gave.
struct LoginPreferences {
    QString savedLoginEmail;
    bool rememberLogin = true;
    bool pendingTermsAcceptance = false;
    bool pendingPrivacyAcceptance = false;
    bool pendingProductUpdates = false;
    // The e-mail the pending consents were given for (lower case); they are recorded only
    // when that account signs in.
    QString pendingAcceptanceEmail;
    QString legalAcceptedTermsVersion;
    QString legalAcceptedPrivacyVersion;
    bool productUpdatesConsent = false;

    friend bool operator==(const LoginPreferences&, const LoginPreferences&) = default;
};

inline const QString kDefaultReadySmsTemplate = QStringLiteral(
    "Dzień dobry {klient}, zlecenie {zlecenie} ({elementy}) jest już pomalowane i gotowe do "
    "odbioru. Pozdrawiamy, {lakiernia}.");

// Entries without a record type of their own (queued operations) keep their JSON map as it is.
using JsonRecordList = QList<json::object>;

// Everything the data file keeps, plus the company profile fields that ride along with it.
// A plain value: AppState holds one and the save takes a copy of it.
struct AppData {
    LoginPreferences login;
    // The user the company data below was loaded for; empty before the first sync.
    QString syncedUserId;
    CompanySettings company;
    MemberPermissions member;
    bool notificationsEnabled = true;
    // Keys of notifications already shown, in the order they were added, each once.
    QStringList sentNotificationKeys;
    QString readySmsTemplate = kDefaultReadySmsTemplate;

    // Queued offline operations, each the operation's map as it was queued.
    JsonRecordList pendingOperations;
    // Queued operations the backend refused for good, each with its message; kept until the
    // user deals with them so nothing is dropped silently.
    JsonRecordList rejectedOperations;
    RecordList<Customer> customers;
    RecordList<Order> orders;
    RecordList<Powder> powders;
    RecordList<PaintSupplier> paintSuppliers;
    RecordList<WorkshopSupplier> workshopSuppliers;
    RecordList<PowderPurchaseOrder> powderPurchaseOrders;
    RecordList<Applicator> applicators;
    RecordList<CoatingRecord> coatingRecords;

    // The saved part of the production workspace (workspace.h holds the rest).
    WorkspaceData productionWorkspace;
};

// What an order card shows besides its order: the user's rights (prices, actions), the
// company's settings, the customer's name, the powders' stock and the coating history. Screens that
// keep cards redraw them when this changes. Lists left unchanged share their data, so comparing is
// cheap.
struct OrderCardInputs {
    MemberPermissions member;
    CompanySettings company;
    RecordList<Customer> customers;
    RecordList<Powder> powders;
    RecordList<CoatingRecord> coatingRecords;
    friend bool operator==(const OrderCardInputs&, const OrderCardInputs&) = default;
};
[[nodiscard]] inline OrderCardInputs orderCardInputs(const AppData& d) {
    return {d.member, d.company, d.customers, d.powders, d.coatingRecords};
}

}  // namespace korvina::core
