#pragma once

#include "app/base/json.h"
#include "app/core/ai_order_draft.h"

#include <QString>
#include <QStringList>

namespace korvina::assistant {

// The Polish label of a field the speaker did not give; an unknown key is shown as it is.
[[nodiscard]] QString missingFieldLabel(const QString& key);

// Checks a "draft" reply and reads it. A value out of range or of the wrong form fails with
// AiServiceError "invalid_provider_output"; a text field or "missing" of the wrong type fails
// as an ordinary error (std::invalid_argument).
[[nodiscard]] core::AiOrderDraft validateAiOrderDraft(const json::object& draft);

// A decimal number as it is written by default: 4 as "4.0", 4.25 as "4.25".
[[nodiscard]] QString defaultDecimalText(double value);

// The lines of the draft as the user checks them: label and value, "uzupełnij w formularzu"
// for a value not heard, then the notes and the missing fields when there are any.
[[nodiscard]] QStringList draftLines(const core::AiOrderDraft& draft);

}  // namespace korvina::assistant
