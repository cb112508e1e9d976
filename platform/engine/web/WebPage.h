#pragma once

#include <functional>
#include <memory>
#include <string>

namespace morva {

class WebView;

// What a web view is asked to show.
struct WebLoad {
    enum class Kind { Get, Post, File, Data };

    Kind kind = Kind::Get;
    std::string url;   // a file's name; for data, its base URL
    std::string body;  // what is posted, or the data
    std::string mimeType;
    std::string encoding;
    bool bypassesCache = false;
};

// The browser behind one web view, supplied by whoever hosts the library. It takes its place and visibility from the
// view, which owns it, and reports to the view. Main thread only.
class WebPage {
public:
    using Factory = std::function<std::unique_ptr<WebPage>(WebView& view)>;

    virtual ~WebPage() = default;

    virtual void load(WebLoad load) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    // Through the history: -1 is the page before. Beyond its ends, `go` does nothing.
    [[nodiscard]] virtual bool canGo(int steps) const = 0;
    virtual void go(int steps) = 0;
    virtual void evaluateJS(const std::string& script) = 0;
};

}  // namespace morva
