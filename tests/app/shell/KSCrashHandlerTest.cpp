/*
 * Checks the crash handler from outside, because a crash ends the process it happens in. Each test
 * runs this same binary again as a child, tells it through environment variables which signal to
 * die by and where to write, and then examines the wait status and the files left behind. The dump
 * is read back as text, and its recorded addresses are resolved through the memory maps it
 * contains.
 */
#include "app/shell/KSCrashHandler.h"
#include "engine/export/EkStagedOutputFile.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr char kChildSignal[] = "KS_CRASH_CHILD_SIGNAL";
constexpr char kChildFolder[] = "KS_CRASH_CHILD_DOCUMENTS";
constexpr char kChildOutputFolder[] = "KS_CRASH_CHILD_OUTPUT";

// The crashing function the dump must name; kept out of line. The undefined
// behaviour sanitizer would stop the deliberate write before the signal.
extern "C" __attribute__((noinline, no_sanitize("undefined"))) void KSCrashTestWriteThroughNull()
{
    // The pointer itself is volatile, so the compiler has to load it and cannot treat the write as
    // one through a known null and drop it. C linkage keeps the name plain for the search in
    // addr2line's output.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Runs this binary's child case with the signal and documents folder; the
// status of its end.
int runCrashChild(int signal, const std::string& documents, const std::string& outputs = {})
{
    std::vector<std::pair<std::string, std::string>> environment = {
        {kChildSignal, std::to_string(signal)}, {kChildFolder, documents}};
    // Without an output folder the variable is left out, and the child then starts no export.
    if (!outputs.empty())
        environment.emplace_back(kChildOutputFolder, outputs);
    // The string must match the suite and name of the child test below, or nothing would crash.
    return EkRunChildCase("KSCrashHandlerChild.Crashes", environment);
}

QString readDump(const std::string& documents)
{
    const QDir log(QString::fromStdString(documents) + "/log");
    const QStringList dumps = log.entryList({"*KestrelCrash.dmp"}, QDir::Files);
    // No dump or more than one gives an empty string, which fails the callers' checks. Each caller
    // therefore needs a folder of its own.
    if (dumps.size() != 1)
        return {};
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\dKestrelCrash\\.dmp$")
                    .match(dumps.first())
                    .hasMatch())
        << dumps.first().toStdString();
    QFile file(log.filePath(dumps.first()));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll());
}

// The function holding a recorded address, through the dump's own maps. A
// position-independent binary's addresses are relative to where its first
// mapping (file offset 0) was loaded; file offsets and addresses differ for
// later segments with some linkers, so the offset column is not used.
std::string functionAt(const QString& dump, quint64 address)
{
    struct Mapping {
        quint64 start, end, offset;
        QString path;
    };
    std::vector<Mapping> mappings;
    const int maps = dump.indexOf("\nmaps\n");
    // The marker "\nmaps\n" is six characters long, so the text after it starts with the first
    // mapping.
    for (const QString& line : dump.mid(maps + 6).split('\n')) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // A line has a range, permissions, offset, device, inode and path. Anonymous memory has no
        // path and so fewer than six fields; it cannot hold a named function.
        if (fields.size() < 6)
            continue;
        const QStringList range = fields[0].split('-');
        mappings.push_back({range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16),
                            fields[2].toULongLong(nullptr, 16), fields[5]});
    }
    for (const Mapping& hit : mappings) {
        if (address < hit.start || address >= hit.end)
            continue;
        for (const Mapping& first : mappings) {
            // With the file loaded at 0x550000000000, an address of 0x550000001234 is looked up as
            // 0x1234, whichever segment it was found in.
            if (first.path == hit.path && first.offset == 0)
                return EkReadCommandOutput("addr2line -f -e '" + hit.path.toStdString() + "' 0x" +
                                           QString::number(address - first.start, 16).toStdString());
        }
    }
    return {};
}

// Gives 0 when the dump has no line of that name, which lets a caller try one register name after
// another.
quint64 dumpValue(const QString& dump, const QString& name)
{
    const auto match =
        QRegularExpression("^" + name + " 0x([0-9a-f]+)$", QRegularExpression::MultilineOption)
            .match(dump);
    return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

} // namespace

// The child: installs the handler and crashes as its environment says.
TEST(KSCrashHandlerChild, Crashes)
{
    const char* signal = std::getenv(kChildSignal);
    // In an ordinary run of the whole binary the variable is not set, and the case must not crash
    // it.
    if (!signal)
        GTEST_SKIP() << "runs only as a crash child";
    KSInstallCrashHandler(std::getenv(kChildFolder));
    // An export being written when the crash comes; never finished.
    std::unique_ptr<CEkStagedOutputFile> output;
    // The output is held outside this block so that it is still open when the signal comes.
    if (const char* folder = std::getenv(kChildOutputFolder)) {
        output = std::make_unique<CEkStagedOutputFile>(
            CEkString((std::string(folder) + "/export.mp4").c_str()));
        ASSERT_TRUE(output->create());
    }
    const int number = std::atoi(signal);
    // A real bad write records a null address and this function as the place of the crash; raise()
    // would record neither.
    if (number == SIGSEGV)
        KSCrashTestWriteThroughNull();
    else
        raise(number);
}

TEST(KSCrashHandler, EachSignalWritesADumpAndEndsTheProcessByIt)
{
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(signal);
        // The folder is not created here, so the child's side has to make it along with its log
        // folder.
        const std::string documents = EkFreshTestFolder() + "/Documents";
        const int status = runCrashChild(signal, documents);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // The process must die of the signal itself. An exit code would hide the crash from
        // whoever started it.
        EXPECT_EQ(WTERMSIG(status), signal);

        const QString dump = readDump(documents);
        ASSERT_TRUE(dump.startsWith(QString(kKSCrashDumpMagic) + "\n")) << dump.left(200).toStdString();
        EXPECT_TRUE(dump.contains(QString("\nsignal %1\n").arg(signal)));
        EXPECT_TRUE(dump.contains("\nframes\n0x"));
        EXPECT_TRUE(dump.contains("\nmaps\n"));
        EXPECT_TRUE(dump.contains("test_ks_app_shell")) << "the maps name the binary";
    }
}

TEST(KSCrashHandler, TheRecordedAddressesNameTheCrashingFunctions)
{
    const std::string documents = EkFreshTestFolder() + "/Documents";
    ASSERT_TRUE(WIFSIGNALED(runCrashChild(SIGSEGV, documents)));
    const QString dump = readDump(documents);
    EXPECT_EQ(dumpValue(dump, "address"), 0u) << "the faulting address is the null pointer";
    // The register's name depends on the processor: "rip" on x86-64, and "pc" is tried when that
    // is absent.
    const quint64 pc = dumpValue(dump, "rip") ? dumpValue(dump, "rip") : dumpValue(dump, "pc");
    EXPECT_NE(functionAt(dump, pc).find("KSCrashTestWriteThroughNull"), std::string::npos);

}

TEST(KSCrashHandler, ACrashDuringAnExportRemovesItsPartialFile)
{
    const std::string documents = EkFreshTestFolder() + "/Documents";
    const std::string outputs = EkFreshTestFolder();
    const int status = runCrashChild(SIGSEGV, documents, outputs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(readDump(documents).isEmpty()) << "the dump is still written";
    // Hidden files are listed too, so a partial file under a dot name would also be noticed.
    const QStringList left = QDir(QString::fromStdString(outputs))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST(KSCrashHandler, AnUnwritableLogFolderStillEndsTheProcessBySignal)
{
    // An ordinary file stands where the documents folder should be, so the dump cannot be written,
    // and the signal must still get through.
    const std::string blocked = EkFreshTestFolder() + "/file";
    QFile file(QString::fromStdString(blocked));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // "<file>/log" can never be created.
    const int status = runCrashChild(SIGFPE, blocked);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
}
