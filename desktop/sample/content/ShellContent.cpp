// The loading screen, the message boxes and the message texts.
#include "desktop/sample/content/Modules.h"
#include "platform/json/ObjectBuilder.h"

namespace sample {
namespace {

// A slightly different gold from the kGold in Shows.h, which is not included here.
constexpr Color kGold = Rgb(0xFFC83C);
constexpr Color kSea = Rgb(0x1B5E9B);

// In the order of kLanguages.
using Translations = std::array<const char*, kLanguages.size()>;

// These follow the order of kLanguages too. If a language is added there, this array and each
// Translations still compile, with a null pointer in the last place, so all of them need a new
// entry.
constexpr std::array<const char*, kLanguages.size()> kFileSuffixes = {"CN", "EN", "KH", "TH"};
constexpr Translations kConfirm = {"确定", "OK", "យល់ព្រម", "ตกลง"};
constexpr Translations kCancel = {"取消", "Cancel", "បោះបង់", "ยกเลิก"};
constexpr Translations kErrorTitle = {"错误", "Error", "កំហុស", "ข้อผิดพลาด"};
constexpr Translations kNoticeTitle = {"提示", "Notice", "សេចក្តីជូនដំណឹង", "แจ้งเตือน"};

// Codes that mean the same to the player share a row; each of them still gets an entry of its own
// in the written file.
struct MessageRow {
    std::vector<int> codes;
    Translations text;
};

// A code becomes a key in the JSON object, so it should stand in one row only. Its sign matters as
// well, since it picks the title.
const MessageRow kMessages[] = {
    {{-1}, {"登录失败。", "The login failed.", "ការចូលបានបរាជ័យ។", "เข้าสู่ระบบไม่สำเร็จ"}},
    {{-101, -105},
     {"您已被请离游戏桌。", "You have been removed from the table.", "អ្នកត្រូវបានដកចេញពីតុ។", "คุณถูกนำออกจากโต๊ะ"}},
    {{-102}, {"您离开的时间过长。", "You were away for too long.", "អ្នកបានចាកចេញយូរពេក។", "คุณออกจากเกมนานเกินไป"}},
    {{-106, -917}, {"服务器没有响应。", "The server does not answer.", "ម៉ាស៊ីនមេមិនឆ្លើយតបទេ។", "เซิร์ฟเวอร์ไม่ตอบสนอง"}},
    {{-902, -910},
     {"无法连接服务器。", "The server cannot be reached.", "មិនអាចភ្ជាប់ទៅម៉ាស៊ីនមេបានទេ។", "ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้"}},
    {{-904}, {"无法加入游戏桌。", "You cannot join this table.", "មិនអាចចូលរួមតុបានទេ។", "ไม่สามารถเข้าร่วมโต๊ะได้"}},
    {{-906, -908}, {"连接已断开。", "The connection was lost.", "ការតភ្ជាប់ត្រូវបានផ្តាច់។", "การเชื่อมต่อขาดหาย"}},
    {{-912}, {"服务器没有指定游戏桌。", "The server named no table.", "ម៉ាស៊ីនមេមិនបានកំណត់តុទេ។", "เซิร์ฟเวอร์ไม่ได้ระบุโต๊ะ"}},
    {{-914},
     {"服务器给出的座位不存在。", "The server gave you a seat that does not exist.", "ម៉ាស៊ីនមេបានផ្តល់កៅអីដែលមិនមាន។",
      "เซิร์ฟเวอร์ให้ที่นั่งที่ไม่มีอยู่จริง"}},
    {{-916}, {"登录超时。", "The login took too long.", "ការចូលប្រើពេលយូរពេក។", "การเข้าสู่ระบบใช้เวลานานเกินไป"}},
    {{-918}, {"游戏桌已断开连接。", "The table closed the connection.", "តុបានផ្តាច់ការតភ្ជាប់។", "โต๊ะตัดการเชื่อมต่อแล้ว"}},
    {{1001}, {"请等本轮结束后再兑换。", "Please wait until your round is over.", "សូមរង់ចាំរហូតដល់ចប់ជុំ។", "กรุณารอจนจบรอบ"}},
};

// Writes one language's texts; the index must be below kLanguages.size(), as nothing here checks
// it. For the suffix EN the file is named MsgInfo_EN.json, in the folder of that language.
void AddMessageFile(const Content& content, std::size_t language) {
    json::ObjectBuilder file;
    file.Add("confirm", json::ObjectBuilder().Add("Text", kConfirm[language]));
    file.Add("cancel", json::ObjectBuilder().Add("Text", kCancel[language]));
    for (const MessageRow& row : kMessages) {
        for (const int code : row.codes) {
            // Negative codes are errors and the rest notices: -101 is headed "Error" and 1001
            // "Notice".
            const Translations& title = code < 0 ? kErrorTitle : kNoticeTitle;
            file.Add(std::to_string(code),
                     json::ObjectBuilder().Add("Title", title[language]).Add("Text", row.text[language]));
        }
    }
    content.WriteText(std::string(kLanguages[language]) + "/MsgInfo_" + kFileSuffixes[language] + ".json",
                      json::Write(file));
}

// The role ties the names together: "confirm" gives btn_confirm, bmfTxt_confirm and the image
// messageBox_confirm, which must be in the sprite sheet of AddMessageBoxes. The label sits at (90,
// 30), the middle of a plate of 180 by 60.
Widget BoxButton(const std::string& role, double x) {
    return Widget("Button", "btn_" + role)
        .At(x, 212)
        .Set("image", "messageBox_" + role)
        .Add(Widget("Text", "bmfTxt_" + role).At(90, 30).Text("", 26));
}

// The panel dims the game and keeps touches from it.
Widget BoxLayout(const std::vector<Widget>& buttons) {
    Widget mask("Panel", "lo_mask");
    mask.Size(1136, 640).Set("background", kBlack.WithAlpha(150)).Set("touch", true);
    // The back goes in before the texts and buttons, so that they are drawn over it.
    mask.Add(Widget("Image").At(568, 320).Set("image", std::string("messageBox_back")));
    mask.Add(Widget("Text", "txt_title").At(568, 440).Text("", 34).Set("color", kGold));
    mask.Add(Widget("Text", "txt_content")
                 .At(568, 335)
                 .Text("", 26)
                 .Set("wrapWidth", 520)
                 .Set("align", std::string("center")));
    for (const Widget& button : buttons) {
        mask.Add(button);
    }
    return Widget("Node").Add(mask);
}

void AddMessageBoxes(const Content& content) {
    Canvas close = Plate(52, 52, Rgb(0xC0392B));
    close.Line({17, 17}, {35, 35}, 5, kWhite).Line({35, 17}, {17, 35}, 5, kWhite);
    // The layouts refer to these pictures by name, so a name changed here has to change in
    // BoxButton, BoxLayout or the close button too.
    content.WriteSpriteSheet("messageBox/plist/messageBoxAllPic.plist",
                             {{"messageBox_back", Plate(580, 330, kSea.Darker(0.4F))},
                              {"messageBox_confirm", Plate(180, 60, Rgb(0x2E9E4F))},
                              {"messageBox_cancel", Plate(180, 60, Rgb(0x6B7785))},
                              {"messageBox_close", close}});

    // The back is 580 by 330 around (568, 320), so its corner is at (858, 485), and the button
    // sits on that corner.
    const Widget closeButton = Widget("Button", "btn_close").At(845, 472).Set("image", std::string("messageBox_close"));
    // The two buttons stand 110 to either side of the middle, 568. The other box has a single
    // button, in the middle, and no cross to close it.
    content.WriteLayout("messageBox/MessageBox_Type1.csb",
                        BoxLayout({BoxButton("confirm", 678), BoxButton("cancel", 458), closeButton}));
    content.WriteLayout("messageBox/MessageBox_Type2.csb", BoxLayout({BoxButton("confirm", 568)}));
}

// A fish blowing bubbles. It lies over the percentage, and leaves room for it on its right.
Canvas LoadingPicture(int frame) {
    Canvas canvas(200, 160);
    // Even and odd frames move the outer tips of the tail five pixels down or up, so the tail
    // beats as the frames cycle.
    const float wag = frame % 2 == 0 ? 5 : -5;
    canvas.Polygon({{62, 80}, {14, 46 + wag}, {26, 80}, {14, 114 + wag}}, kSea.Lighter(0.2F));
    canvas.Ellipse({104, 80}, 56, 36, Paint::Vertical(44, kSea.Lighter(0.6F), 116, kSea));
    canvas.Circle({134, 70}, 8, kWhite).Circle({136, 70}, 4, kBlack);
    // Each frame has one bubble more than the last. The fourth, of radius 7 at a height of 11,
    // still fits; a fifth would leave the canvas at the top.
    for (int bubble = 0; bubble <= frame; ++bubble) {
        canvas.Ring({172.0F + bubble % 2 * 9, 62.0F - bubble * 17}, 4.0F + bubble, 2, kWhite.WithAlpha(200));
    }
    return canvas;
}

void AddLoadingScreen(Group& group) {
    group.Add("Loading_WhiteMask").Base(568, 320).Picture(Canvas(128, 72).Fill(kWhite));
    group.Add("loading_bar").Base(568, 400).Picture(Plate(300, 20, kGold));
    group.Add("loading_back").Base(440, 320).Pictures(4, LoadingPicture).Cycle(6);
    group.Add("loading_number").Digits(44, kGold, "%");
}

}  // namespace

// The boxes are written once for all languages, since their texts come from the message files, one
// for each language.
void AddShellContent(Content& content) {
    AddLoadingScreen(content.Rom("Loading_UI.rom"));
    AddMessageBoxes(content);
    for (std::size_t language = 0; language < kLanguages.size(); ++language) {
        AddMessageFile(content, language);
    }
}

}  // namespace sample
