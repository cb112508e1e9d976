/*
 * Drives the web component from Lua scripts against a test server and follows its views through
 * loading, history, callbacks and scene changes. Callbacks made by `note` append lines to the Lua
 * table `news`, and the tests compare those lines in order. Loads end in later frames, so
 * NewsAfter steps until enough lines are there, while tests that expect silence step a few frames
 * and then look. Visibility, parents and web games are checked on the C++ side through Web().
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/WebComp.h"
#include "platform/lua/Binding.h"
#include "tests/support/FrameworkTest.h"

namespace {

using morva::WebView;
using Tavrin::DEFAULT_WEB_KEY;
using Tavrin::WebComp;
using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

// The scripts have the component as `web`, the server's address as `site`, and `note(word)`, which makes a callback
// that writes the word and its argument into the news.
class WebViews : public test::FrameworkTest {
protected:
    // The server answers paths under /page/, so an address such as /gone serves as a load that
    // fails. The scene has to run before a view is made, because views become children of the
    // running scene.
    WebViews() {
        Http().Answer("/page/", {.body = "<html/>"});
        StartFramework();
        m_scene = RunEmptyScene();
        lua::Table().Constant("site", Http().Url());
        Run(R"(
            web, news = Tavrin.GetWebComp(), {}
            function note(word)
                return function(text)
                    news[#news + 1] = word .. ' ' .. tostring(text):gsub('^http://[^/]*', '')
                    return true
                end
            end
            web:SetOnDidFinishLoadingWithKey(note('finished'), 'shop')
            web:SetOnDidFailLoadingWithKey(note('failed'), 'shop'))");
    }

    static Lines TakeNews() {
        const auto news = Eval("news").As<Lines>();
        Run("news = {}");
        return news;
    }

    // Runs the script, and waits for so many lines of news.
    static Lines NewsAfter(std::string_view script, int count = 1) {
        Run(script);
        // Waiting ends at `count` lines or more and all of them are returned, so a surplus line
        // makes the caller's exact comparison fail.
        EXPECT_TRUE(StepWhileWaiting([count] { return lua::Global("news").Length() >= count; }));
        return TakeNews();
    }

    static WebComp& Web() { return Comp<WebComp>(); }

    // Kept so that tests can compare it with a view's parent and count its children after another
    // scene has taken over.
    std::shared_ptr<morva::Scene> m_scene;
};

TEST_F(WebViews, AKeyedViewLoadsAndWalksItsHistory) {
    EXPECT_THAT(NewsAfter("web:LoadURLWithKey(site .. '/page/a', false, 'shop')"), ElementsAre("finished /page/a"));
    EXPECT_EQ(Show("web:CanGoBack(), web:CanGoForward(), web:IsVisibleWithKey('shop')"), "false false false");
    EXPECT_THAT(NewsAfter("web:PostURLWithKey(site .. '/page/b', 'x=1', 'shop')"), ElementsAre("finished /page/b"));
    EXPECT_EQ(Http().RequestsTo("/page/b").at(0).body, "x=1");
    // A failed load does not enter the history. The view still stands at /page/b, so the next
    // GoBack leads to /page/a.
    EXPECT_THAT(NewsAfter("web:LoadURLWithKey(site .. '/gone', false, 'shop')"), ElementsAre("failed /gone"));

    EXPECT_THAT(NewsAfter("web:GoBack()"), ElementsAre("finished /page/a"));
    EXPECT_THAT(NewsAfter("web:Reload()"), ElementsAre("finished /page/a"));
    // The first load, GoBack and Reload each fetch the page from the server, which makes three
    // requests.
    EXPECT_EQ(Http().RequestsTo("/page/a").size(), 3);
    EXPECT_THAT(NewsAfter("web:GoForward()"), ElementsAre("finished /page/b"));

    // A new page ends the way forward.
    NewsAfter("web:GoBack()");
    // The view stands at /page/a with /page/b ahead. Loading the text drops /page/b and leaves
    // /page/a behind it, so there is a way back and none forward.
    EXPECT_THAT(NewsAfter("web:LoadHTMLString('<p>', 'about:rules')"), ElementsAre("finished about:rules"));
    EXPECT_EQ(Show("web:CanGoBack(), web:CanGoForward()"), "true false");
}

TEST_F(WebViews, TheDefaultViewLoadsFilesOfTheResources) {
    WriteResource("help.html", "<p>");
    Run("web:SetOnDidFinishLoading(note('read')) web:SetOnDidFailLoading(note('missed'))");
    // Both files are asked for in one script and both are reported, each under the name the script
    // gave.
    EXPECT_THAT(NewsAfter("web:LoadFile('help.html') web:LoadFile('none.html')", 2),
                ElementsAre("read help.html", "missed none.html"));
}

TEST_F(WebViews, ALoadThatIsStoppedReplacedOrRefusedIsNeverReported) {
    // The first load is stopped and the second replaced by the third, so neither is reported. Only
    // the third meets the `asked` callback, as it was set after the first two. A callback that
    // returns nothing refuses the fourth load, and this does not disturb the third, which is still
    // under way.
    EXPECT_THAT(NewsAfter(R"(
        web:LoadURLWithKey(site .. '/page/stopped', false, 'shop')
        web:StopLoading()
        web:LoadURLWithKey(site .. '/page/replaced', false, 'shop')
        web:SetOnShouldStartLoadingWithKey(note('asked'), 'shop')
        web:LoadURLWithKey(site .. '/page/kept', true, 'shop')
        web:SetOnShouldStartLoadingWithKey(function() end, 'shop')
        web:LoadURLWithKey(site .. '/page/refused', false, 'shop'))",
                          2),
                ElementsAre("asked /page/kept", "finished /page/kept"));
    // The stopped, replaced and refused pages left no entry in the history.
    EXPECT_EQ(Show("web:CanGoBack()"), "false");
    EXPECT_THAT(Http().RequestsTo("/page/refused"), IsEmpty());
    // The `true` passed with /page/kept asks for a fresh copy, which the server sees as a no-cache
    // header.
    EXPECT_EQ(Http().RequestsTo("/page/kept").at(0).headers["cache-control"], "no-cache");
}

TEST_F(WebViews, AnAnswerThatIsNoBooleanIsReportedOnceAndLetsTheLoadGoOn) {
    // A text counts as consent here. Two loads are made to show that the error is not repeated for
    // each of them.
    Run("web:SetOnShouldStartLoadingWithKey(function() return 'yes' end, 'shop')");
    EXPECT_THAT(NewsAfter("web:LoadURLWithKey(site .. '/page/a', false, 'shop')"), ElementsAre("finished /page/a"));
    EXPECT_THAT(NewsAfter("web:LoadURLWithKey(site .. '/page/b', false, 'shop')"), ElementsAre("finished /page/b"));
    EXPECT_THAT(TakeLuaErrors(), ElementsAre("OnShouldStartLoading answered a string; expected a boolean"));
}

TEST_F(WebViews, AnAddressOfTheInterfaceSchemeIsAMessage) {
    // An address with the registered scheme goes to the JS callback and is not loaded, so neither
    // `finished` nor `failed` appears.
    Run("web:SetJavascriptInterfaceSchemeWithKey('app', 'shop') web:SetOnJSCallbackWithKey(note('message'), 'shop')");
    EXPECT_THAT(NewsAfter("web:LoadURLWithKey('app://buy/7', false, 'shop')"), ElementsAre("message app://buy/7"));

    // Without a callback the message is dropped and the address is still not loaded.
    Run("web:SetOnJSCallbackWithKey(nil, 'shop') web:LoadURLWithKey('app://buy/8', false, 'shop')");
    StepFrames();
    EXPECT_THAT(TakeNews(), IsEmpty());

    Run("web:SetOnDidFinishLoadingWithKey(nil, 'shop') web:LoadHTMLString('', '')");
    StepFrames();
    EXPECT_EQ(TakeLuaErrors().size(), 1);
}

TEST_F(WebViews, ACallbackMayRemoveItsOwnView) {
    // A weak pointer, since a shared one would keep the view alive and hide whether the removal
    // frees it.
    const std::weak_ptr<WebView> shop = Web().getWebView("shop");
    NewsAfter("web:LoadHTMLString('', 'a') web:LoadHTMLString('', 'b')", 2);
    // The removal happens while GoBack is still asking whether it may load. The view is gone when
    // the script returns, and no load follows, whatever the answer was.
    Run(R"(web:SetOnShouldStartLoadingWithKey(function() return web:RemoveWebViewWithKey('shop') end, 'shop')
           web:GoBack())");
    EXPECT_TRUE(shop.expired());
    StepFrames();
    EXPECT_THAT(TakeNews(), IsEmpty());
    // CanGoBack gives false without a view, and GoBack returns nothing, so a single word is shown.
    EXPECT_EQ(Show("web:CanGoBack(), web:GoBack()"), "false");
}

TEST_F(WebViews, ViewsAreMadeOnceForAKeyAndTheEmptyKeyIsTheDefault) {
    EXPECT_EQ(Show("web:CreateWebView(), web:CreateWebView(), web:RemoveWebViewWithKey('other')"), "true false false");
    const auto view = Web().getWebView(DEFAULT_WEB_KEY);
    EXPECT_EQ(view->getParent(), m_scene.get());
    EXPECT_EQ(view->getBoundingBox(), (morva::Rect{0, 0, 1136, 580}));
    EXPECT_FALSE(view->isVisible());

    Run("web:SetVisibleWithKey(true, '') web:SetPositionWithKey(100, 50, '') web:SetSize(40, 20)");
    EXPECT_EQ(Web().getWebView(DEFAULT_WEB_KEY), view);
    // The position is the centre of the view: 100 - 40 / 2 = 80 and 50 - 20 / 2 = 40.
    EXPECT_EQ(view->getBoundingBox(), (morva::Rect{80, 40, 40, 20}));
    EXPECT_EQ(Show("web:IsVisible()"), "true");
    // The two children are 'shop', made in the fixture, and the default view; the empty key has
    // not made a third.
    EXPECT_EQ(m_scene->getChildren().size(), 2);
}

TEST_F(WebViews, ASceneChangeHidesTheViewsAndAResetBringsOneAlong) {
    Run("web:SetVisible(true) web:SetVisibleWithKey(true, 'shop')");
    const auto next = RunEmptyScene();
    Web().OnChangeSceneComplete(1);
    EXPECT_EQ(Show("web:IsVisible(), web:IsVisibleWithKey('shop')"), "false false");
    // The views are hidden but do not move to the new scene by themselves. Reset then brings the
    // default view there and leaves 'shop' out.
    EXPECT_THAT(next->getChildren(), IsEmpty());

    Run("web:Reset()");
    EXPECT_THAT(next->getChildren(), ElementsAre(Web().getWebView(DEFAULT_WEB_KEY)));
    Web().OnStop();
    EXPECT_THAT(next->getChildren(), IsEmpty());
    EXPECT_THAT(m_scene->getChildren(), IsEmpty());
}

TEST_F(WebViews, AWebGameReportsToTheViewThatOpenedIt) {
    Web().SetOnSchemeCallback(Eval("note('to the shop')"));
    // There is no default view to remove yet. OpenWebGame makes it, and the callback set after
    // that call is the one that hears the game.
    EXPECT_FALSE(Web().RemoveWebView());
    Web().OpenWebGame(7, "https://games.example/7", "extra");
    Web().SetOnSchemeCallback(Eval("note('scheme')"));
    Web().SetWebGameCloseCB(Eval("note('closed')"));
    const auto opener = Web().getWebView(DEFAULT_WEB_KEY);
    EXPECT_FALSE(opener->isVisible());
    const int tag = opener->getViewTag();
    // The opener stays hidden and hands its tag to Java. Messages come back with that tag, which
    // is how they find the view; the tag one higher reaches nobody.
    EXPECT_EQ(Java().CallsTo("openWeb").at(0).arguments,
              (std::vector<java::Value>{tag, 7, "https://games.example/7", "extra"}));

    WebView::notifySchemeCallback(tag, "game://ready");
    WebView::notifySchemeCallback(tag + 1, "game://to-nobody");
    Web().CloseWebGame();
    // A message is delivered at once, but the close callback waits for the next frame.
    EXPECT_THAT(TakeNews(), ElementsAre("scheme game://ready"));
    StepFrames();
    EXPECT_THAT(TakeNews(), ElementsAre("closed 0"));
}

TEST_F(WebViews, WithoutABrowserEveryLoadFails) {
    // The server would answer /page/a, so the failure comes from the missing page factory. It is
    // reported through the usual callback.
    WebView::setPageFactory(nullptr);
    EXPECT_THAT(NewsAfter("web:SetOnDidFailLoading(note('failed')) web:LoadURL(site .. '/page/a')"),
                ElementsAre("failed /page/a"));
}

}  // namespace
