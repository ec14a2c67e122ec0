#include "app/production/record_editor_dialog.h"

#include "app/production/record_editor.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The date, then the time of one pick; accepted only with both.
class DateTimePickerDialog final : public QDialog {
public:
    DateTimePickerDialog(const QDateTime& start, QWidget* parent) : QDialog(parent) {
        setAttribute(Qt::WA_DeleteOnClose);
        QVBoxLayout* outer = ui::beginDialog(this, "productionDateTimePicker",
                                             QStringLiteral("Wybierz datę i godzinę"));
        calendar = new QCalendarWidget(this);
        calendar->setMinimumDate(QDate(2020, 1, 1));
        calendar->setMaximumDate(QDate(2100, 1, 1));
        calendar->setSelectedDate(start.date());
        time = new QTimeEdit(QTime(start.time().hour(), start.time().minute()), this);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        outer->addWidget(calendar);
        outer->addWidget(wrappedLabel(QStringLiteral("Godzina"), this));
        outer->addWidget(time);
        auto* row = new QHBoxLayout;
        auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        auto* ok = new QPushButton(QStringLiteral("Wybierz"), this);
        ui::setStyleRole(ok, "primary");
        row->addStretch(1);
        row->addWidget(cancel);
        row->addWidget(ok);
        outer->addLayout(row);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QCalendarWidget* calendar;
    QTimeEdit* time;
};

}  // namespace

RecordEditorDialog::RecordEditorDialog(core::ProductionWorkspace& workspace, const QString& kind,
                                       std::optional<core::WorkspaceRecord> record,
                                       json::object prefilled, FileDialogs* files, QWidget* parent)
    : QDialog(parent),
      m_editor(
          new RecordEditor(workspace, kind, std::move(record), std::move(prefilled), files, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    QVBoxLayout* outer = ui::beginDialog(this, "productionRecordEditor", m_editor->title());
    if (auto* heading = findChild<QLabel*>(QStringLiteral("dialogHeading")))
        heading->setWordWrap(true);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setMaximumWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    RecordEditor* editor = m_editor;
    for (const QString& key : editor->inputKeys()) {
        column->addWidget(wrappedLabel(editor->label(key), content));
        switch (editor->inputKind(key)) {
            case InputKind::Choice: {
                auto* box = new QComboBox(content);
                box->setObjectName(QStringLiteral("input-") + key);
                // Long choices are cut, not widening the dialog.
                box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                box->setMinimumContentsLength(8);
                const QList<ChoiceOption> options = editor->options(key);
                for (const ChoiceOption& o : options) box->addItem(o.label, o.value);
                box->setCurrentIndex(box->findData(editor->text(key)));
                connect(box, &QComboBox::activated, this, [editor, box, key](int index) {
                    editor->setText(key, box->itemData(index).toString());
                });
                column->addWidget(box);
                break;
            }
            case InputKind::DateTime: {
                auto* row = new QHBoxLayout;
                auto* field = new QLineEdit(editor->text(key), content);
                field->setObjectName(QStringLiteral("input-") + key);
                field->setReadOnly(true);
                auto* pick = new QPushButton(QStringLiteral("📅"), content);
                pick->setObjectName(QStringLiteral("pick-") + key);
                pick->setAccessibleName(QStringLiteral("Wybierz datę"));
                row->addWidget(field, 1);
                row->addWidget(pick);
                column->addLayout(row);
                m_dateFields.insert(key, field);
                connect(pick, &QPushButton::clicked, this, [this, key] { pickDateTime(key); });
                break;
            }
            case InputKind::LongText: {
                auto* edit = new QPlainTextEdit(editor->text(key), content);
                edit->setObjectName(QStringLiteral("input-") + key);
                edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 16);
                connect(edit, &QPlainTextEdit::textChanged, this,
                        [editor, edit, key] { editor->setText(key, edit->toPlainText()); });
                column->addWidget(edit);
                break;
            }
            case InputKind::Number:
            case InputKind::Text: {
                auto* edit = new QLineEdit(editor->text(key), content);
                edit->setObjectName(QStringLiteral("input-") + key);
                if (editor->inputKind(key) == InputKind::Number)
                    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                connect(edit, &QLineEdit::textEdited, this,
                        [editor, key](const QString& text) { editor->setText(key, text); });
                column->addWidget(edit);
                break;
            }
        }
    }
    if (editor->hasPhotoButton()) {
        m_photo = new QPushButton(QStringLiteral("Dodaj zdjęcie (do 5 MB)"), content);
        m_photo->setObjectName(QStringLiteral("addPhoto"));
        connect(m_photo, &QPushButton::clicked, editor, &RecordEditor::startPhotoUpload);
        column->addWidget(m_photo, 0, Qt::AlignLeft);
    }
    m_message = wrappedLabel(QString(), content);
    m_message->setObjectName(QStringLiteral("editorMessage"));
    column->addWidget(m_message);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_save = new QPushButton(QStringLiteral("Zapisz"), this);
    m_save->setObjectName(QStringLiteral("save"));
    ui::setStyleRole(m_save, "primary");
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    outer->addLayout(actions);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, editor, &RecordEditor::startSave);
    connect(editor, &RecordEditor::changed, this, &RecordEditorDialog::update);
    connect(editor, &RecordEditor::saved, this, [this](const QString& snack) {
        emit recordSaved(snack);
        accept();
    });
    update();
    resize(kContentWidth + 40, 640);
}

void RecordEditorDialog::update() {
    const RecordEditor& e = *m_editor;
    m_message->setText(e.message().value_or(QString()));
    m_message->setVisible(e.message().has_value());
    m_save->setText(e.isSaving() ? QStringLiteral("Zapisuję…") : QStringLiteral("Zapisz"));
    m_save->setEnabled(e.canSave());
    m_cancel->setEnabled(e.canCancel());
    if (m_photo) m_photo->setEnabled(e.canAddPhoto());
    for (auto it = m_dateFields.cbegin(); it != m_dateFields.cend(); ++it)
        if (it.value()->text() != e.text(it.key())) it.value()->setText(e.text(it.key()));
}

void RecordEditorDialog::pickDateTime(const QString& key) {
    auto* picker = new DateTimePickerDialog(m_editor->pickerStart(key), this);
    QPointer<RecordEditor> editor(m_editor);
    connect(picker, &QDialog::accepted, this, [editor, picker, key] {
        if (editor)
            editor->setPickedDateTime(key, picker->calendar->selectedDate(), picker->time->time());
    });
    picker->open();
}

RecordEditorDialog* openProductionRecordEditor(core::ProductionWorkspace& workspace,
                                               const QString& kind,
                                               std::optional<core::WorkspaceRecord> record,
                                               json::object prefilled, FileDialogs* files,
                                               QWidget* parent) {
    if (!RecordEditor::mayOpen(workspace)) return nullptr;
    auto* dialog = new RecordEditorDialog(workspace, kind, std::move(record), std::move(prefilled),
                                          files, parent);
    dialog->open();
    return dialog;
}

}  // namespace korvina::production
