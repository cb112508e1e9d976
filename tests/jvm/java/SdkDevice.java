// The SDK's device and tools classes.
package com.halvo.orbek;

import static probe.Probe.answer;
import static probe.Probe.note;

final class DeviceInfoUtil {
    static String getNetWorkType() { return note(); }
    static String getIMEI() { return note(); }
    static String getIMSI() { return note(); }
    static String getWLANMACAddress() { return note(); }
    static String getBuild(String a) { return note(a); }
    static String detectChinaSim() { return note(); }
    static boolean readNetworkConnection() { return note() != null; }
    static String readVersionName() { return note(); }
    void registerNetworkListener(boolean a) { note(a); }

    static Object instance() { return answer(new DeviceInfoUtil()); }

    static native void networkStateListener(boolean a);
}

final class AndroidTools {
    static void intentToSetting() { note(); }
    static void intentToActivityByPackage(String a) { note(a); }
    static void DownloadAPK(String a, String b) { note(a, b); }
    static void Toast(String a, int b) { note(a, b); }
}

final class PaymentUtil {
    // The last argument is random.
    static String getOrderID(String a, int b, String c, String d) { return note(a, b, c); }
}
