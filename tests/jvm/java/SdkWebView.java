// The SDK's web view classes.
package com.halvo.Webview;

import static probe.Probe.answer;
import static probe.Probe.note;

final class WebViewPlugin {
    void Init() { note(); }
    void LoadURL(String a) { note(a); }
    void SetMargins(int a, int b, int c, int d) { note(a, b, c, d); }
    void SetVisibility(boolean a) { note(a); }

    static Object instance() { return answer(new WebViewPlugin()); }

    static native void JsCallback(String a);
}

final class MorvaWebViewClient {
    static native void onLoadStart(String a);
    static native void onLoadFinish(String a);
    static native void onLoadFail(String a);
}
