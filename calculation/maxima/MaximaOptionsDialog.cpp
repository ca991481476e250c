// The options form: the Maxima location with its port, the rule file with
// its default, the translation check box and the time limit of a
// calculation.
#include "calculation/maxima/MaximaOptionsDialog.h"

#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds a modal form over copies of the caller's settings and hands the edited copies back
// through getters. The constructor fills the fields from the members, lays them out and wires the
// buttons to the slots. Path, port, translation and time limit flow back from the widgets to the
// members in accept(), so cancelling leaves those as they were, whereas the rule file's member
// follows its buttons at once. The time limit is no constructor argument: a caller sets it through
// setTimeLimit() before showing the form.
MaximaOptionsDialog::MaximaOptionsDialog(const QString& path, int port, QString rulesPath,
                                         QString defaultRulesPath, bool translate, QWidget* parent)
    : QDialog(parent), path_(path), port_(static_cast<quint16>(port)), rulesPath_(std::move(rulesPath)),
      defaultRulesPath_(std::move(defaultRulesPath)), translate_(translate)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MaximaOptions"));
    setWindowTitle(tr("Maxima Options"));
    resize(350, 363);

    // Made without a parent, like the widgets below: adding it to the dialog's layout gives it its
    // parent, and with that its owner.
    auto* location = new QGroupBox(tr("Maxima Location"));
    location->setObjectName(QStringLiteral("groupBox"));
    pathText_ = new QLineEdit(path_);
    pathText_->setObjectName(QStringLiteral("pathText"));
    auto* pathButton = new QPushButton(tr("Change..."));
    pathButton->setObjectName(QStringLiteral("pathButton"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addStretch();
    pathRow->addWidget(pathButton);
    portText_ = new QLineEdit(QString::number(port_));
    portText_->setObjectName(QStringLiteral("portText"));
    auto* portLabel = new QLabel(tr("Port:"));
    portLabel->setObjectName(QStringLiteral("label"));
    portLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    portLabel->setBuddy(portText_);
    auto* portRow = new QHBoxLayout;
    portRow->addStretch();
    portRow->addWidget(portLabel);
    portRow->addWidget(portText_);
    auto* locationLayout = new QVBoxLayout(location);
    locationLayout->addWidget(pathText_);
    locationLayout->addLayout(pathRow);
    locationLayout->addLayout(portRow);

    auto* rules = new QGroupBox(tr("Computation Rules"));
    rules->setObjectName(QStringLiteral("groupBox_2"));
    // Reads the member, not the parameter: the initialiser list moved from rulesPath, which may
    // hold nothing by now.
    rulesPathText_ = new QLineEdit(rulesPath_);
    rulesPathText_->setObjectName(QStringLiteral("rulesPathText"));
    auto* standardButton = new QPushButton(tr("Use Default"));
    standardButton->setObjectName(QStringLiteral("standardButton"));
    auto* rulesButton = new QPushButton(tr("Change..."));
    rulesButton->setObjectName(QStringLiteral("rulesButton"));
    auto* rulesRow = new QHBoxLayout;
    rulesRow->addStretch();
    rulesRow->addWidget(standardButton);
    rulesRow->addWidget(rulesButton);
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->addWidget(rulesPathText_);
    rulesLayout->addLayout(rulesRow);

    translateCheck_ = new QCheckBox(tr("Translate e to %e and i to %i"));
    translateCheck_->setObjectName(QStringLiteral("translateCheck"));
    translateCheck_->setChecked(translate_);

    // A calculation that runs longer is ended, and the document says so.
    timeLimitSpin_ = new QSpinBox;
    timeLimitSpin_->setObjectName(QStringLiteral("timeLimitSpin"));
    // The range lifts the box's initial 0 to 1, so OK without an earlier setTimeLimit() gives 1
    // second, while timeLimit() answers 0 until then.
    timeLimitSpin_->setRange(kShortestTimeLimit, kLongestTimeLimit);
    timeLimitSpin_->setSuffix(tr(" s"));
    auto* timeLimitLabel = new QLabel(tr("Time limit of a calculation:"));
    timeLimitLabel->setObjectName(QStringLiteral("timeLimitLabel"));
    timeLimitLabel->setBuddy(timeLimitSpin_);
    auto* timeLimitRow = new QHBoxLayout;
    timeLimitRow->addWidget(timeLimitLabel);
    timeLimitRow->addWidget(timeLimitSpin_);
    timeLimitRow->addStretch();

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(location);
    layout->addWidget(rules);
    layout->addWidget(translateCheck_);
    layout->addLayout(timeLimitRow);
    layout->addStretch();
    layout->addWidget(buttonBox);

    // Comes after the layouts, because setTabOrder() needs both widgets in the same window and
    // they join the dialog only there.
    setTabOrder(pathText_, pathButton);
    setTabOrder(pathButton, buttonBox);
    connect(pathButton, &QPushButton::clicked, this, &MaximaOptionsDialog::changePath);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &MaximaOptionsDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &MaximaOptionsDialog::reject);
    connect(standardButton, &QPushButton::clicked, this, &MaximaOptionsDialog::defaultRulesPath);
    connect(rulesButton, &QPushButton::clicked, this, &MaximaOptionsDialog::changeRulesPath);
    TDialogKeys::startInField(this, pathText_);
}

quint16 MaximaOptionsDialog::portFromText(const QString& text)
{
    bool ok = false;
    // Parsed wider than a port, so that the range check sees the whole number: 65616 would
    // otherwise narrow to 80. " 4711 " gives 4711; "65536", "-1" and an empty text give 0, the
    // same as a typed 0.
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : 0;
}

void MaximaOptionsDialog::setTimeLimit(int seconds)
{
    timeLimitSpin_->setValue(seconds);
    // Read back from the box, which clamps to its range: 0 is kept as 1 and 100000 as 86400.
    timeLimit_ = timeLimitSpin_->value();
}

void MaximaOptionsDialog::changePath()
{
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Locate Maxima"));
    // An empty name means the file dialog was cancelled, and the typed path stays. A chosen one
    // reaches path_ only through accept().
    if (!chosen.isEmpty())
        pathText_->setText(chosen);
}

void MaximaOptionsDialog::defaultRulesPath()
{
    rulesPathText_->setText(defaultRulesPath_);
    // The member changes before OK is pressed, so a caller must look at the dialog's result before
    // taking rulesPath().
    rulesPath_ = defaultRulesPath_;
}

void MaximaOptionsDialog::changeRulesPath()
{
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Locate Maxima"));
    if (chosen.isEmpty())
        return;
    rulesPathText_->setText(chosen);
    rulesPath_ = chosen;
}

void MaximaOptionsDialog::accept()
{
    path_ = pathText_->text();
    // A text that is no port does not keep the form open; it is stored as 0.
    port_ = portFromText(portText_->text());
    translate_ = translateCheck_->isChecked();
    timeLimit_ = timeLimitSpin_->value();
    // Comes last, since it closes the dialog and emits accepted(): whoever reacts to that already
    // reads the new values.
    QDialog::accept();
}
