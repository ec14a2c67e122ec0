#pragma once

#include "app/shell/access_editor_model.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;

namespace korvina::shell {

// "Dostęp nowego pracownika" / "Uprawnienia pracownika": the role drop-down and the seven
// switches. Accepted, result() is the access set to save.
class AccessEditor : public QDialog {
    Q_OBJECT
public:
    explicit AccessEditor(AccessEditorModel model, QWidget* parent = nullptr);

    [[nodiscard]] const AccessEditorModel& model() const { return m_model; }
    [[nodiscard]] core::MemberPermissions result() const { return m_model.result(); }
    [[nodiscard]] QCheckBox* switchFor(AccessFlag flag) const { return m_switches.value(flag); }
    [[nodiscard]] QComboBox* profileBox() const { return m_profile; }

private:
    void refresh();

    AccessEditorModel m_model;
    QComboBox* m_profile;
    QMap<AccessFlag, QCheckBox*> m_switches;
};

}  // namespace korvina::shell
