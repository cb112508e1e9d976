#include "sdk/EventPages.h"

#include "platform/json/Copy.h"
#include "sdk/Callback.h"
#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {
namespace {

constexpr char kCollectedMark[] = "get";

json::Document ReadGifts(const json::Value& data) {
    return json::Copy(json::Member(data, "itemlist"));
}

json::Document ReadLatestItem(const json::Value& data) {
    const json::Value& items = json::Member(data, "item");
    const json::Value& latest = json::Element(items, CollectionPage::findGetItemIndex(items));
    json::Document item;
    if (latest.IsObject()) {
        item = json::Copy(latest);
        item.EraseMember(kCollectedMark);
    }
    return item;
}

}  // namespace

void EventPage::load(const std::string& url, const std::string& id, const std::string& token, ResultCallback callback) {
    {
        const std::lock_guard lock(m_mutex);
        m_callback.swap(callback);
    }
    OrbekWebview::loadUrl(url + OrbekWebview::makePostData(id, token),
                          m_lifeline.guard([this](const std::string& text) { javascriptCallBack(text); }));
}

void EventPage::javascriptCallBack(const std::string& text) {
    json::Document reply;
    if (OrbekCypto::string2json(text, reply)) {
        CallIfSet(CopyUnder(m_mutex, m_callback), m_readResult(json::Member(reply, "data")));
    }
}

GiftSystem::GiftSystem() : EventPage(ReadGifts) {}

CollectionPage::CollectionPage() : EventPage(ReadLatestItem) {}

std::size_t CollectionPage::findGetItemIndex(const json::Value& items) {
    std::size_t collected = 0;
    while (json::Has(json::Element(items, collected), kCollectedMark)) {
        ++collected;
    }
    return collected == 0 ? 0 : collected - 1;
}

}  // namespace orbeksdk31
