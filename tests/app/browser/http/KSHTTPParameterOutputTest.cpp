/*
 * Feeds JSON answers to the output parsers and checks the envelope, the fields of each material
 * and the local paths made from them. An answer comes in one of two envelopes: a numeric code with
 * the content under data, or a success flag with the content beside it. The list parser needs its
 * folders and suffix set before it parses, because it builds cover and package paths while reading
 * elements.
 */
#include "app/browser/http/KSHTTPParameterOutput.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <limits>

using HTTP::CKSHTTPGetAssetbagUrlOutput;
using HTTP::CKSHTTPGetEffectInfoOutput;
using HTTP::CKSHTTPLoginOutput;

namespace {

// The folders end in a slash because paths are plain joins: folder, id "A" and suffix give
// /cache/Catch/effect/A.zip.
CKSHTTPGetEffectInfoOutput listParser()
{
    CKSHTTPGetEffectInfoOutput parser;
    parser.setCoverDir("/cache/Catch/image/");
    parser.setPackageDir("/cache/Catch/effect/");
    parser.setPackageSuffix(".zip");
    return parser;
}

SKSEffectInfo element(const char* json)
{
    return listParser().parseElement(QJsonDocument::fromJson(json).object());
}

} // namespace

TEST(KSHTTPParameterOutputTest, EnvelopesGiveCodeMessageAndResult)
{
    // Code and message are kept even when parsing fails, so a caller can report them. A code that
    // is text or a fraction reads as 0, while code 1 with an array or null as data keeps its 1 and
    // still fails. Broken JSON, a bare array and empty text give code 0 and no message.
    const struct {
        const char* answer;
        bool parsed;
        int code;
        const char* message;
    } cases[] = {
        {R"({"code":1,"enMsg":"ok","data":{"token":"t"}})", true, 1, "ok"},
        {R"({"success":true,"responseMsg":"fine","token":"t"})", true, 1, "fine"},
        {R"({"success":false,"responseMsg":"nope"})", false, 0, "nope"},
        {R"({"code":-2,"enMsg":"token expired"})", false, -2, "token expired"},
        {R"({"code":"1","enMsg":"odd"})", false, 0, "odd"},
        {R"({"code":1.5,"data":{}})", false, 0, ""},
        {R"({"code":1,"data":[1]})", false, 1, ""},
        {R"({"code":1,"data":null})", false, 1, ""},
        {R"({"code":1, "data": )", false, 0, ""},
        {"[1,2]", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so no code or message carries over from the row before.
        CKSHTTPLoginOutput login;
        EXPECT_EQ(login.parse(QString::fromUtf8(c.answer)), c.parsed) << c.answer;
        EXPECT_EQ(login.code(), c.code) << c.answer;
        EXPECT_EQ(login.message(), QString::fromUtf8(c.message)) << c.answer;
        if (c.parsed) {
            EXPECT_EQ(login.token(), "t");
        }
    }
}

TEST(KSHTTPParameterOutputTest, DownloadAddressIsTheDataText)
{
    CKSHTTPGetAssetbagUrlOutput address;
    EXPECT_TRUE(address.parse(R"({"code":1,"data":"http://h/p.zip"})"));
    EXPECT_EQ(address.url(), "http://h/p.zip");
    CKSHTTPGetAssetbagUrlOutput notText;
    // Parsing succeeds although data is an object, and the address stays empty: success alone does
    // not mean there is an address.
    EXPECT_TRUE(notText.parse(R"({"code":1,"data":{"url":"x"}})"));
    EXPECT_TRUE(notText.url().isEmpty());
}

TEST(KSHTTPParameterOutputTest, ListPageInBothEnvelopes)
{
    CKSHTTPGetEffectInfoOutput first = listParser();
    ASSERT_TRUE(first.parse(R"({"code":1,"data":{"total":3,"elements":[
        {"id":"A","coverUrl":"http://h/c/a.png"},{"id":"B"}]}})"));
    EXPECT_EQ(first.total(), 3);
    ASSERT_EQ(first.elements().size(), 2);
    EXPECT_EQ(first.elements()[0].coverPath, "/cache/Catch/image/a.png");
    EXPECT_EQ(first.elements()[0].packagePath, "/cache/Catch/effect/A.zip");
    // No cover key: no local paths.
    EXPECT_TRUE(first.elements()[1].coverPath.isEmpty());
    EXPECT_TRUE(first.elements()[1].packagePath.isEmpty());

    // The flag envelope has total and elements at the top level, and success is reported as code
    // 1.
    CKSHTTPGetEffectInfoOutput second = listParser();
    ASSERT_TRUE(second.parse(R"({"success":true,"total":5,"elements":[]})"));
    EXPECT_EQ(second.total(), 5);
    EXPECT_EQ(second.code(), 1);
    EXPECT_TRUE(second.elements().isEmpty());
}

TEST(KSHTTPParameterOutputTest, LaterKeysTakePrecedence)
{
    // Precedence belongs to the key names, not to their place in the text, since QJsonObject does
    // not keep the order: stickerId beats id, stickerName beats both display names, and imageUrl
    // beats thumbnailUrl, which beats coverUrl.
    const SKSEffectInfo info = element(R"({"id":"plain","stickerId":"S1",
        "displayName":"d","displayNameZhCn":"z","stickerName":"sticker",
        "coverUrl":"http://h/a.png","thumbnailUrl":"http://h/b.png","imageUrl":"http://h/c.png"})");
    EXPECT_EQ(info.id, "S1");
    EXPECT_EQ(info.displayName, "sticker");
    EXPECT_EQ(info.displayNameZhCn, "sticker");
    EXPECT_EQ(info.coverUrl, "http://h/c.png");
    EXPECT_EQ(info.coverPath, "/cache/Catch/image/c.png");
    EXPECT_EQ(info.packagePath, "/cache/Catch/effect/S1.zip");
}

TEST(KSHTTPParameterOutputTest, NumbersAreCutOrReadWhole)
{
    const SKSEffectInfo cut = element(R"({"rate":2.9,"costQuota":-2.9,"type":1.5,
        "packageSize":3000000000,"category":7,"duration":12.7,"version":1e30,"authed":true,
        "kind":"3","privateState":1})");
    // Two ways of reading numbers: rate, costQuota and duration drop the fraction towards zero
    // (2.9 to 2, -2.9 to -2), while type and packageSize take only a whole number that fits an
    // int, so 1.5 and 3000000000 both read as 0.
    EXPECT_EQ(cut.rate, 2);
    EXPECT_EQ(cut.costQuota, -2);
    EXPECT_EQ(cut.type, 0);
    EXPECT_EQ(cut.packageSize, 0);
    EXPECT_EQ(cut.category, 7);
    EXPECT_EQ(cut.duration, 12u);
    // Beyond the field's range the value saturates instead of overflowing.
    EXPECT_EQ(cut.version, std::numeric_limits<int>::max());
    EXPECT_TRUE(cut.authed);
    // Wrong JSON types leave the initial values.
    EXPECT_EQ(cut.kind, -1);
    EXPECT_FALSE(cut.privateState);
    EXPECT_EQ(element(R"({"rate":-2.9})").rate, -2);
}

TEST(KSHTTPParameterOutputTest, AnElementThatIsNoObjectKeepsTheInitialValues)
{
    CKSHTTPGetEffectInfoOutput parser = listParser();
    // toObject on a number gives an empty object, so this is the same as an element without any
    // keys.
    const SKSEffectInfo info = parser.parseElement(QJsonValue(42).toObject());
    const SKSEffectInfo initial;
    EXPECT_TRUE(info.id.isEmpty());
    EXPECT_EQ(info.version, initial.version);
    EXPECT_EQ(info.packageSize, initial.packageSize);
    EXPECT_EQ(info.duration, initial.duration);
    EXPECT_TRUE(info.coverPath.isEmpty());
    // Without an id it names no file, so the list leaves it out.
    ASSERT_TRUE(parser.parse(R"({"code":1,"data":{"elements":[42,{"id":"ok"}]}})"));
    ASSERT_EQ(parser.elements().size(), 1);
    EXPECT_EQ(parser.elements()[0].id, "ok");
}

// Server ids and addresses name files in the cache: nothing may climb out.
TEST(KSHTTPParameterOutputTest, UnusableIdsAreSkippedAndCoverNamesSanitised)
{
    for (const char* id : {"M1", "a.b_c-9"})
        EXPECT_TRUE(HTTP::isUsableMaterialId(id)) << id;
    for (const char* id : {"", ".", "..", "../x", "a/b", "a b", "a\\b", "é"})
        EXPECT_FALSE(HTTP::isUsableMaterialId(QString::fromUtf8(id))) << id;

    CKSHTTPGetEffectInfoOutput parser = listParser();
    ASSERT_TRUE(parser.parse(R"({"code":1,"data":{"total":3,"elements":[
        {"id":"../../evil","coverUrl":"http://h/e.png"},{"stickerId":".."},
        {"id":"good","coverUrl":"http://h/dir/we%20ird:na..me.png?size=2"}]}})"));
    // The ids "../../evil" and ".." are dropped with their elements, so the list can be shorter
    // than the server's total of 3.
    ASSERT_EQ(parser.elements().size(), 1);
    // The query is cut off, the last path segment decodes to "we ird:na..me.png", and the space
    // and the colon become underscores; dots inside a name stay.
    EXPECT_EQ(parser.elements()[0].coverPath, "/cache/Catch/image/we_ird_na..me.png");

    // Decoding comes before the name is cut out: a%2F..%2Fb.png turns into a/../b.png and yields
    // b.png, and %2e%2e turns into "..", which is no usable name. An empty result means that there
    // is no cover file.
    const struct {
        const char* url;
        const char* name;
    } covers[] = {{"http://h/c.png", "c.png"},
                  {"http://h/dir/", ""},
                  {"http://h/..", ""},
                  {"http://h/%2e%2e", ""},
                  {"http://h/a%2F..%2Fb.png", "b.png"}};
    for (const auto& c : covers)
        EXPECT_EQ(HTTP::coverFileName(c.url), c.name) << c.url;
}
