// The SDK's Facebook plug-in.
package com.halvo.ThirdPartyPlugin;

import static probe.Probe.note;

final class PluginFacebook {
    static void loginFB() { note(); }
    static String getUserID() { return note(); }
    static String getAccessToken() { return note(); }

    static native void isLoginSuccessful(boolean a);
}
