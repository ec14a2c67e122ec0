#pragma once

#include <QValidator>

#include <functional>

namespace korvina::shell {

// A validator that rewrites the typed text with a filter function (what cannot be typed is
// dropped, so the field never holds it).
class FilterValidator : public QValidator {
    Q_OBJECT
public:
    FilterValidator(std::function<QString(const QString&)> filter, QObject* parent = nullptr)
        : QValidator(parent), m_filter(std::move(filter)) {}

    State validate(QString& input, int& pos) const override {
        const QString filtered = m_filter(input);
        if (filtered != input) {
            // Keep the cursor after the characters that stayed before it.
            const int kept = static_cast<int>(m_filter(input.left(pos)).size());
            input = filtered;
            pos = qMin(kept, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

private:
    std::function<QString(const QString&)> m_filter;
};

}  // namespace korvina::shell
