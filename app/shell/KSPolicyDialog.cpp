/*
 * Builds the page viewer and loads its HTML once, in the constructor, so the text is in place
 * before exec() shows the dialog.
 */
#include "app/shell/KSPolicyDialog.h"

#include <QFile>
#include <QTextEdit>

CKSPolicyDialog::CKSPolicyDialog(QString title, QString htmlPath, QWidget* parent)
    : CKSBaseDialog(parent)
{
    initPageUi(title);
    m_textView = new QTextEdit(this);
    m_textView->setObjectName("textedit_bk_white");
    m_textView->setReadOnly(true);
    addContentWidget(m_textView, 2);
    resize(720, 800);

    // The paths given below start with ":/", so QFile reads them from Qt's resources; the bytes
    // are decoded as UTF-8.
    QFile page(htmlPath);
    if (page.open(QIODevice::ReadOnly))
        m_textView->setHtml(QString::fromUtf8(page.readAll()));
}

void CKSPolicyDialog::showAgreement(QWidget* parent)
{
    (new CKSPolicyDialog(tr("Agreement"), ":/res/policy/ServiceAgreeMent.html", parent))->exec();
}

void CKSPolicyDialog::showPrivacyPolicy(QWidget* parent)
{
    (new CKSPolicyDialog(tr("Policy"), ":/res/policy/PrivacyPolicy.html", parent))->exec();
}

#include "moc_KSPolicyDialog.cpp"
