// The app's Java side, as far as the library can tell.
package org.morva2dx.cpp;

import static probe.Probe.answer;
import static probe.Probe.note;

final class AppActivity {
    static String getVersion() { return note(); }
    static String getMacAddress() { return note(); }
    static String getPackageString() { return note(); }
    static String getOSVersion() { return note(); }
    static String getDeviceModel() { return note(); }
    static void Share() { note(); }
    static boolean CheckAppIsInstalled(String a) { return note(a) != null; }
    static void LaunchApp(String a, String b, String c) { note(a, b, c); }
    static boolean LaunchAppByUri(String a) { return note(a) != null; }
    static boolean LaunchAppByUriWithBundleID(String a, String b) { return note(a, b) != null; }
    static String GetDevicePath() { return note(); }
    static String GetAppPath() { return note(); }
    static String GetDeviceUUID() { return note(); }
    static String GetUUIDFromAppStorage() { return note(); }
    static void HTTP_REQ_BIND_ID(String a, int b) { note(a, b); }
    static void HTTP_REQ_SESSION_TOKEN(String a, String b) { note(a, b); }
    static void HTTP_REQ_LOST_DEVICE_UNIQUE_ID(String a, int b) { note(a, b); }
    static void SAVE_GAME_DATA(String a, String b) { note(a, b); }
    static void SaveUUIDAppStorage(String a, String b) { note(a, b); }
    static void SaveUUIDDeviceStorage(String a, String b) { note(a, b); }
    static String GetIMEIromDevice() { return note(); }
    static String getMediaPath() { return note(); }
    static String GetAdvertisingId() { return note(); }
    static void RequestMail() { note(); }
    static String GetDeviceLocale() { return note(); }
    static String GetDeviceCountryCode() { return note(); }
    static boolean CALL_PHONENUM(String a) { return note(a) != null; }
    static boolean COPY_TO_CLIPBOARD(String a) { return note(a) != null; }
    static String GetClipboard() { return note(); }
    static boolean IS_FOLDER_PERMISSION() { return note() != null; }
    static boolean IS_ASK_FOLDER_PERMISSION() { return note() != null; }
    static void CUSTOMER_SERVICE_URL(String a) { note(a); }
    static void RESTART_APP() { note(); }
    static String GetAPPName() { return note(); }
    static void SEND_CUSTOM_EVENT(String a, String b, String c, String d, String e, String f, String g, String h,
            int i, int j, int k, int l, int m, int n) {
        note(a, b, c, d, e, f, g, h, i, j, k, l, m, n);
    }

    static boolean Purchase(String a, String b) { return note(a, b) != null; }
    static void PurchaseByGooglePlay(String a, String b) { note(a, b); }
    static void CheckPurchase() { note(); }
    static void ConsumeItem(String a) { note(a); }
    static boolean GetHasConsumeItem() { return note() != null; }

    static void initFacebookPlugin() { note(); }
    static void startFacebookLogin() { note(); }
    static void FacebookLogout() { note(); }
    static int getFacebookLoginState() { note(); return 1; }
    static String getFacebookAccessToken() { return note(); }
    static String getFacebookUserName() { return note(); }
    static String getUserId() { return note(); }
    static void SendFBPurchaseEvent(String a, String b, String c, float d) { note(a, b, c, d); }
    static void SendFBEvent(String a, float b) { note(a, b); }
    static void OpenFBPage(String a) { note(a); }
    static void FacebookGetFriends() { note(); }
    static void SendFBInviteFriends(String[] a, int b) { note(a, b); }
    static void PostToFBWall(String a, String b, String c, String d, String e) { note(a, b, c, d, e); }

    static void SendGoogleAnalyticsViewTracker(String a) { note(a); }
    static void SendGoogleAnalyticsEventTracker(String a, String b, String c, int d) { note(a, b, c, d); }
    static void SetGoogleAnalyticsUserID(int a) { note(a); }
    static void sendFirebaseEvent(String a, String b) { note(a, b); }
    static void AddNoticfy(String a, String b, int c, int d, int e) { note(a, b, c, d, e); }
    static void CancelNotify(int a) { note(a); }
    static void OnConnected() { note(); }
    static void OnDisconnected() { note(); }
    static void OPEN_APP_SETTINGS() { note(); }
    static void OpenFiveStarRecommand() { note(); }
    static void SendPushNotification(String a, int b) { note(a, b); }
    static void PickAndClipImage(int a, int b) { note(a, b); }
    static void PickImageFromGallery() { note(); }
    static void vibrate(int a) { note(a); }
    static void DownloadNewAPP() { note(); }

    static native void setWindowSize(int a, int b);
    static native void OnLowMemery();
    static native void OnRequestMail(String a);
    static native void onWindowInteractive();
    static native void onUUIDResponse(int a, String b, int c);
    static native void setAppLinkUrl(String a);
    static native void setOpenByOneLink(boolean a);
    static native void DownloadApkProgress(int a);
    static native void ApkInstallCancel();
}

final class AppsFlyerManager {
    static void SetCurrencyCode(String a) { note(a); }
    static void SendEvent(String a, String b) { note(a, b); }
    static void SendUserId(String a) { note(a); }
    static String getAppsFlyerUID() { return note(); }

    static Object[] getDataInfo() {
        return answer(new Object[] {
            answer(new String[] {"source", note()}), new String[] {"source", "repeated"}, new Object[] {"campaign", 7},
            new String[] {"half a pair"}, "no pair", null,
        });
    }
}

final class LineAdapter {
    static void ShareMsg(String a, String b) { note(a, b); }
}

final class ZenDeskChatActivity {
    static void openZenDeskChat(String a, String b, String c, String d, String e) { note(a, b, c, d, e); }
}

final class DGSDK {
    static void openDGGameBySDK(String a, int b) { note(a, b); }
}

final class WebGameActivity {
    static void openWeb(int a, int b, String c, String d) { note(a, b, c, d); }
    static void closeWeb() { note(); }
    static void SetInterfaceScheme(String a) { note(a); }

    static native void NotifyClientWebClose(int a, int b);
    static native void NotifySchemeCallback(int a, String b);
}

final class FacebookAdapter {
    static native void OnFBLoginResult(boolean a, String b, String c);
    static native void OnFBGetFriendsResult(String[] a, String[] b);
    static native void OnFBInviteFriendSuccess(int a);
    static native void OnFBPostResult(boolean a);
}

final class UserPictureChanger {
    static native void picSavedCallBack(String a);
    static native void cancelCapturePic();
    static native void onImagePick(String a, int b, int c);
    static native void onCancelPickImage();
}

final class ConfigAdapter {
    static native int GetSystemEnvironment();
    static native String GetFacebookRegisterUrl();
    static native String GetFacebookRegisterCountUrl();
    static native String GetFacebookApplicationId();
    static native String GetFacebookAuthUrl();
    static native String GetPayDataUrl();
    static native String GetPurchaseTraceUrl();
    static native String GetAPNUrl();
    static native String GetDownloadAppUrl();
    static native String GetAccountId();
    static native String GetNickname();
    static native boolean GetBoolByKey(String a);
}

final class PurchaseAdapter {
    static native void PurchaseResponse(boolean a, String b, String c);
    static native void WebViewClosed();
    static native void CancelRegister();
    static native void SuccessRegister(String a);
}
