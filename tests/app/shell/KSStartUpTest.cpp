#include "app/shell/KSStartUp.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QTranslator>

#include <string>

namespace {

// A translation whose one message says which file it came from.
void writeTranslation(const std::string& folder, const QString& baseName)
{
    const QString source = QString::fromStdString(folder) + "/" + baseName + ".ts";
    QFile ts(source);
    ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
    ts.write(QString("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">"
                     "<context><name>T</name><message><source>Start</source>"
                     "<translation>%1</translation></message></context></TS>")
                 .arg(baseName)
                 .toUtf8());
    ts.close();
    int status = -1;
    EkReadCommandOutput(std::string(EkBuildPath("KS_LRELEASE")) + " -silent '" +
                            source.toStdString() + "' -qm '" + folder + "/" +
                            baseName.toStdString() + ".qm'",
                        &status);
    ASSERT_EQ(status, 0);
}

} // namespace

TEST(KSStartUp, TranslationLookupShortensTheLocaleNameAtEachUnderscore)
{
    KSShellApplication();
    const struct {
        QStringList present;
        const char* expected; // null: nothing loads
    } cases[] = {
        {{"Kestrel_zh_CN", "Kestrel_zh"}, "Kestrel_zh_CN"},
        {{"Kestrel_zh"}, "Kestrel_zh"},
        {{"Kestrel_fr"}, nullptr},
        {{}, nullptr},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.present.join(",").toStdString());
        const std::string folder = EkFreshTestFolder();
        for (const QString& name : testCase.present)
            writeTranslation(folder, name);
        QTranslator translator;
        const bool loaded = KSLoadTranslation(translator, QString::fromStdString(folder), "zh_CN");
        EXPECT_EQ(loaded, testCase.expected != nullptr);
        if (testCase.expected) {
            EXPECT_EQ(translator.translate("T", "Start"), testCase.expected);
        }
    }
}

TEST(KSStartUp, TheEditorsChineseTranslationIsBuiltBesideTheBinary)
{
    KSShellApplication();
    QTranslator translator;
    const QString folder =
        QFileInfo(EkBuildPath("KS_EDITOR_BINARY")).absolutePath() + "/translation";
    ASSERT_TRUE(KSLoadTranslation(translator, folder, "zh_CN"));
    EXPECT_EQ(translator.translate("CKSMainEditWindow", "Undo"), QString::fromUtf8("撤销"));
}

TEST(KSStartUp, StyleSheetAppliesUpToTheFirstZeroByteAndAMissingOneKeepsTheDefault)
{
    CKSGlobalApp* app = KSShellApplication();
    const QString previous = app->styleSheet();
    const std::string folder = EkFreshTestFolder();
    const QString path = QString::fromStdString(folder) + "/main.qss";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("QWidget { color: #123456; }\0QWidget { color: red; }", 50));
    file.close();

    ASSERT_TRUE(KSApplyStyleSheet(*app, path));
    EXPECT_EQ(app->styleSheet(), "QWidget { color: #123456; }");
    EXPECT_FALSE(KSApplyStyleSheet(*app, path + ".missing"));
    EXPECT_EQ(app->styleSheet(), "QWidget { color: #123456; }");
    app->setStyleSheet(previous);
}

TEST(KSStartUp, TheInterfaceFontResolvesToAnInstalledCjkFont)
{
    KSShellApplication();
    EXPECT_EQ(KSSubstituteInterfaceFont(), "WenQuanYi Micro Hei");
    QFont font;
    font.setFamily(kKSInterfaceFontFamily);
    EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(KSSubstituteInterfaceFont(), "WenQuanYi Micro Hei") << "substituted once";
}

TEST(KSStartUp, RecordFolderIsCreatedUnderTheApplicationData)
{
    KSShellApplication();
    const std::string home = EkFreshTestFolder();
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    QDir().mkpath(QString::fromStdString(home + "/data"));
    const QString folder = RecordFileDir();
    EXPECT_TRUE(folder.endsWith("/RecordFile"));
    EXPECT_TRUE(folder.startsWith(QString::fromStdString(home)));
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(KSStartUp, ConstantTables)
{
    EXPECT_EQ(KSPackageFilePatterns().size(), 16);
    EXPECT_EQ(KSPackageFilePatterns().value(0), "*.videofx");
    EXPECT_EQ(KSPackageFilePatterns().value(17), "animatedstickerinanimation");
    EXPECT_FALSE(KSPackageFilePatterns().contains(5));
    EXPECT_EQ(KSVideoFileExtensions().join(","), "mp4,mov,avi,m4v,mkv,mpg,f4v,flv,rmvb");
    EXPECT_EQ(KSAnimatedImageExtensions(), QStringList{"webp"});
}
