/*
 * Declares one free function per record type, all with the same shape: the stream to write to,
 * then the record by const reference. The caller owns the stream, and nothing is returned.
 */
#pragma once

#include "app/core/records/applicator.h"
#include "app/core/records/coating_record.h"
#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/core/records/order_item.h"
#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"
#include "app/core/records/powder_purchase_order.h"
#include "app/core/records/workshop_supplier.h"

namespace korvina::base {
// Declared only, since the writers take it by reference; code that creates a stream or calls it
// needs its full header.
class JsonStream;
}

namespace korvina::core {

// Each record's local JSON written straight into a stream: the same bytes as serialising its
// <record>ToJson object, without building it.
void writeApplicator(base::JsonStream& out, const Applicator& applicator);
void writeCoatingRecord(base::JsonStream& out, const CoatingRecord& record);
void writeCustomer(base::JsonStream& out, const Customer& customer);
void writeOrder(base::JsonStream& out, const Order& order);
void writeOrderItem(base::JsonStream& out, const OrderItem& item);
void writePaintSupplier(base::JsonStream& out, const PaintSupplier& supplier);
void writePowder(base::JsonStream& out, const Powder& powder);
void writePowderPurchaseOrder(base::JsonStream& out, const PowderPurchaseOrder& order);
// Opens and closes its own JSON object, so the caller puts no braces around the call.
void writeWorkshopSupplier(base::JsonStream& out, const WorkshopSupplier& supplier);

}  // namespace korvina::core
