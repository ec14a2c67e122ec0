#pragma once

#include "app/core/ai_order_draft.h"

namespace korvina::orders {

// The draft arrives from the assistant through the core type.
using AiOrderDraft = core::AiOrderDraft;

}  // namespace korvina::orders
