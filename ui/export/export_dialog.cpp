/*
 * Builds the Qt controls of the export dialog and keeps them in step with the ExportSession's
 * choices. The constructor builds the widgets, writes the starting choices into them with
 * ShowChoices, then calls Refresh once. Each control change runs Refresh, which reads every
 * control back into m_session.choices, enables only the options the chosen format uses, and fills
 * the preview, warning and written labels from the session's Preview. The m_showing flag is shared
 * state: while it is set, Refresh returns at once, so controls being written from the choices are
 * not read back half-set. Export... reads the controls again and leaves choosing and writing the
 * file to the session, through m_dialogs.
 */
#include "ui/export/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <array>

#include "ui/main_window/qt_user_dialogs.h"
#include "workspace/design_session.h"

namespace ondela {

namespace {

// Each entry pairs a format with its combo box text; the position in kFormats is the combo box
// index, both when the box is filled and when ReadChoices and FormatIndex map an index back to a
// format.
struct FormatEntry {
    ExportFormat format;
    const char* text;
};

constexpr std::array kFormats = {
    FormatEntry{ExportFormat::Coe, "Xilinx COE (.coe)"},
    FormatEntry{ExportFormat::Mif, "Intel/Altera MIF (.mif)"},
    FormatEntry{ExportFormat::Vhdl, "VHDL-2008 package (.vhd)"},
    FormatEntry{ExportFormat::Verilog, "Verilog-2001 include (.vh)"},
    FormatEntry{ExportFormat::Cmsis, "CMSIS-DSP C header (.h)"},
    FormatEntry{ExportFormat::Csv, "CSV, one value a line (.csv)"},
    FormatEntry{ExportFormat::Npy, "NumPy array (.npy)"},
    FormatEntry{ExportFormat::Json, "JSON (.json)"},
};

// Kept in the order of the three CMSIS items added in BuildControls, so combo box index i stands
// for kCmsisTypes[i].
constexpr std::array kCmsisTypes = {CmsisType::Q15, CmsisType::Q31, CmsisType::F32};

// A linear search for the format's combo box index; a format not in kFormats falls back to index
// 0, the COE entry.
int FormatIndex(ExportFormat format) {
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (kFormats[i].format == format) return static_cast<int>(i);
    return 0;
}

// Joins the lines with newlines for a plain-text label; an empty vector gives an empty string,
// which Refresh uses to hide the label.
QString Joined(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

ExportDialog::ExportDialog(DesignSession& ws, const std::string& program,
                           const std::string& version, UserDialogs* dialogs, QWidget* parent,
                           const ExportChoices* start)
    : QDialog(parent), m_session(ws, program, version), m_dialogs(dialogs) {
    // With no dialogs given, the dialog owns a QtUserDialogs parented to itself and points
    // m_dialogs into it, so ExportFile can always dereference m_dialogs.
    if (m_dialogs == nullptr) {
        m_ownDialogs = std::make_unique<QtUserDialogs>();
        m_ownDialogs->SetParent(this);
        m_dialogs = m_ownDialogs.get();
    }
    setWindowTitle(QStringLiteral("Export Coefficients"));
    setModal(true);
    // The controls must exist before ShowChoices and Refresh touch them.
    BuildControls();
    if (start != nullptr) {
        // The start choices replace everything but the identifier: the name set by the session's
        // constructor is saved and put back, so a start taken from an earlier export keeps the
        // current filter's name.
        const std::string name = m_session.choices.name;
        m_session.choices = *start;
        m_session.choices.name = name;
    }
    // The signals fired while ShowChoices sets each control are ignored, and the single Refresh
    // after it reads all the controls at once.
    ShowChoices(m_session.choices);
    Refresh();
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::BuildControls() {
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("format"));
    for (const FormatEntry& entry : kFormats) m_format->addItem(QString::fromLatin1(entry.text));

    m_wordBits = new QSpinBox(this);
    m_wordBits->setObjectName(QStringLiteral("wordBits"));
    m_wordBits->setRange(kMinWordBits, kMaxWordBits);
    m_wordBits->setSuffix(QStringLiteral(" bits"));

    m_autoFrac = new QCheckBox(QStringLiteral("Automatic (largest that fits)"), this);
    m_autoFrac->setObjectName(QStringLiteral("autoFrac"));
    m_fracBits = new QSpinBox(this);
    m_fracBits->setObjectName(QStringLiteral("fracBits"));
    m_fracBits->setRange(kMinFracBits, kMaxFracBits);
    // The fraction-bits spin box and the automatic check box share one form row; while automatic
    // is checked the spin box is disabled and shows the value the preview chose.
    auto* fracRow = new QHBoxLayout;
    fracRow->addWidget(m_fracBits);
    fracRow->addWidget(m_autoFrac, 1);

    m_rounding = new QComboBox(this);
    m_rounding->setObjectName(QStringLiteral("rounding"));
    // Item order matters: index 1 is read as Rounding::Floor and any other index as Nearest.
    m_rounding->addItem(QStringLiteral("To nearest, ties away from zero"));
    m_rounding->addItem(QStringLiteral("Toward minus infinity (floor)"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(kMaxIdentifierLength + 16);  // long enough to be told it is too long

    m_radix = new QComboBox(this);
    m_radix->setObjectName(QStringLiteral("radix"));
    // Index 1 is read as radix 16 and any other index as 10.
    m_radix->addItem(QStringLiteral("Decimal"));
    m_radix->addItem(QStringLiteral("Hexadecimal (two's complement)"));

    m_cmsisType = new QComboBox(this);
    m_cmsisType->setObjectName(QStringLiteral("cmsisType"));
    m_cmsisType->addItem(QStringLiteral("q15_t (16-bit words)"));
    m_cmsisType->addItem(QStringLiteral("q31_t (32-bit words)"));
    m_cmsisType->addItem(QStringLiteral("float32_t (values q / 2^F)"));

    m_realValues = new QCheckBox(QStringLiteral("Values q / 2^F instead of the integers"), this);
    m_realValues->setObjectName(QStringLiteral("realValues"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File format:"), m_format);
    form->addRow(QStringLiteral("Word length:"), m_wordBits);
    form->addRow(QStringLiteral("Fraction bits:"), fracRow);
    form->addRow(QStringLiteral("Rounding:"), m_rounding);
    form->addRow(QStringLiteral("Identifier:"), m_name);
    form->addRow(QStringLiteral("COE/MIF radix:"), m_radix);
    form->addRow(QStringLiteral("CMSIS type:"), m_cmsisType);
    form->addRow(QStringLiteral("CSV/NumPy:"), m_realValues);

    auto* previewBox = new QGroupBox(QStringLiteral("What the words achieve"), this);
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warning = new QLabel(previewBox);
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    m_written = new QLabel(previewBox);
    m_written->setObjectName(QStringLiteral("written"));
    m_written->setTextFormat(Qt::PlainText);
    m_written->setWordWrap(true);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview);
    previewLayout->addWidget(m_warning);
    previewLayout->addWidget(m_written);
    previewLayout->addStretch(1);
    previewBox->setMinimumHeight(150);

    auto* buttons = new QDialogButtonBox(this);
    // An ActionRole button emits clicked but neither accepted nor rejected, so the dialog stays
    // open after an export and can show the written path.
    m_export = buttons->addButton(QStringLiteral("Export..."), QDialogButtonBox::ActionRole);
    m_export->setObjectName(QStringLiteral("export"));
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    m_export->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(previewBox, 1);
    layout->addWidget(buttons);
    setMinimumWidth(560);

    // One lambda serves every control, so any change reruns the whole Refresh.
    const auto changed = [this] { Refresh(); };
    connect(m_format, &QComboBox::currentIndexChanged, this, changed);
    connect(m_wordBits, &QSpinBox::valueChanged, this, changed);
    connect(m_fracBits, &QSpinBox::valueChanged, this, changed);
    connect(m_autoFrac, &QCheckBox::toggled, this, changed);
    connect(m_rounding, &QComboBox::currentIndexChanged, this, changed);
    connect(m_name, &QLineEdit::textChanged, this, changed);
    connect(m_radix, &QComboBox::currentIndexChanged, this, changed);
    connect(m_cmsisType, &QComboBox::currentIndexChanged, this, changed);
    connect(m_realValues, &QCheckBox::toggled, this, changed);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportFile(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ExportDialog::ShowChoices(const ExportChoices& c) {
    // While set, Refresh returns at once. Without it, the first setCurrentIndex would fire
    // Refresh, and ReadChoices would copy the still-old word length and other controls over the
    // choices being shown.
    m_showing = true;
    m_format->setCurrentIndex(FormatIndex(c.format));
    m_wordBits->setValue(c.wordBits);
    // An empty fracBits checks automatic and leaves the spin box value alone; Refresh later writes
    // in the value the preview chose.
    m_autoFrac->setChecked(!c.fracBits.has_value());
    if (c.fracBits) m_fracBits->setValue(*c.fracBits);
    m_rounding->setCurrentIndex(c.rounding == Rounding::Floor ? 1 : 0);
    m_name->setText(QString::fromStdString(c.name));
    m_radix->setCurrentIndex(c.radix == 16 ? 1 : 0);
    // A cmsisType not in kCmsisTypes leaves the combo box on its current item.
    for (std::size_t i = 0; i < kCmsisTypes.size(); ++i)
        if (kCmsisTypes[i] == c.cmsisType) m_cmsisType->setCurrentIndex(static_cast<int>(i));
    m_realValues->setChecked(c.realValues);
    m_showing = false;
}

void ExportDialog::ReadChoices() {
    ExportChoices& c = m_session.choices;
    // currentIndex is -1 when a combo box has no current item; std::max clamps it to 0, so the
    // array is never indexed with -1.
    c.format = kFormats[static_cast<std::size_t>(std::max(0, m_format->currentIndex()))].format;
    c.wordBits = m_wordBits->value();
    // Reset first, so checking automatic clears a number chosen earlier.
    c.fracBits.reset();
    if (!m_autoFrac->isChecked()) c.fracBits = m_fracBits->value();
    c.rounding = m_rounding->currentIndex() == 1 ? Rounding::Floor : Rounding::Nearest;
    c.name = m_name->text().toStdString();
    c.radix = m_radix->currentIndex() == 1 ? 16 : 10;
    c.cmsisType = kCmsisTypes[static_cast<std::size_t>(std::max(0, m_cmsisType->currentIndex()))];
    c.realValues = m_realValues->isChecked();
}

void ExportDialog::Refresh() {
    if (m_showing) return;
    ReadChoices();
    const ExportChoices& c = m_session.choices;
    // Controls the format does not use are only disabled and are still read into the choices; the
    // session's Choices drops realValues for any format other than CSV and NumPy.
    m_radix->setEnabled(c.format == ExportFormat::Coe || c.format == ExportFormat::Mif);
    m_cmsisType->setEnabled(c.format == ExportFormat::Cmsis);
    m_realValues->setEnabled(c.format == ExportFormat::Csv || c.format == ExportFormat::Npy);
    m_fracBits->setEnabled(c.fracBits.has_value());

    // The preview judges the choices just read from the controls.
    const ExportPreview p = m_session.Preview();
    // With automatic fraction bits the spin box shows the ones chosen, ready to be changed.
    if (!c.fracBits && p.refusal.empty()) {
        // The guard stops the spin box's valueChanged from rerunning Refresh; since automatic
        // stays checked, the value shown is not read back as a chosen number.
        m_showing = true;
        m_fracBits->setValue(p.quantised.format.fracBits);
        m_showing = false;
    }
    m_preview->setText(Joined(p.lines));
    m_preview->setVisible(!p.lines.empty());
    // A refusal replaces the warnings: for example, with no valid filter the label reads "Nothing
    // can be exported: No valid filter coefs available".
    m_warning->setText(p.refusal.empty() ? Joined(p.warnings)
                                         : QStringLiteral("Nothing can be exported: ") +
                                               QString::fromStdString(p.refusal));
    m_warning->setVisible(!m_warning->text().isEmpty());
    // Any change hides the last "Written:" line, which described the choices before it.
    m_written->clear();
    m_written->hide();
    // Disabled on a refusal; the session's Export checks the refusal again in case it is called
    // directly.
    m_export->setEnabled(p.refusal.empty());
}

void ExportDialog::ExportFile() {
    // Reads the controls again, so the file follows exactly what the controls show even without a
    // Refresh since the last change.
    ReadChoices();
    const ExportWrite outcome = m_session.Export(*m_dialogs);
    // A cancel or a failure changes nothing here; the session has already shown any failure in a
    // message box.
    if (outcome.written) {
        m_written->setText(QStringLiteral("Written: ") + QString::fromStdString(outcome.path));
        m_written->show();
    }
}

QString ExportDialog::PreviewText() const {
    QStringList parts;
    // Empty labels are skipped; Refresh empties the labels it hides, so the result holds the
    // visible text only.
    for (const QLabel* label : {m_preview, m_warning, m_written})
        if (!label->text().isEmpty()) parts << label->text();
    return parts.join(QLatin1Char('\n'));
}

QString ExportDialog::WarningText() const {
    return m_warning->text();
}

}  // namespace ondela
