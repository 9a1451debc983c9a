package com.chainshot.engine;

/**
 * An Android side with no ad, analytics or store SDK: no ad is ever ready, ads count as suppressed, no
 * package is installed, and every call is only noted. A maker replaces it with one that calls their SDKs
 * (see docs/android.md).
 */
public class StubAndroidSide implements AndroidSide {
    /** Where the calls are noted; the activity passes one that writes to the log. */
    public interface Notes {
        void note(String call);
    }

    private final Notes notes;

    public StubAndroidSide(Notes notes) {
        this.notes = notes;
    }

    @Override public void initAds(String configJson) { notes.note("initAds"); }
    @Override public void refresh(String configJson) { notes.note("refresh"); }
    @Override public boolean isBannerAdShown() { return false; }
    @Override public void showBannerAd(String key, int index) { notes.note("showBannerAd " + key); }
    @Override public void hideBannerAd() { notes.note("hideBannerAd"); }
    @Override public boolean isInterstitialAdReady(String key, int index) { return false; }
    @Override public void showInterstitialAd(String key, int index) {
        // Never ready, so never shown; a caller that shows anyway gets the failure it would on a phone.
        ChainshotPlayer.sendMessage("AdsManager", "OnInterstitialDidFailToPresentScreen", "");
    }
    @Override public boolean isRewardedVideoAdReady(String key, int index) { return false; }
    @Override public void showRewardedVideoAd(String key, int index) {
        ChainshotPlayer.sendMessage("AdsManager", "OnRewardedVideoAdDismissed", "");
    }
    @Override public void showNativeAd(int index) { notes.note("showNativeAd " + index); }
    @Override public void hideNativeAd(int index) { notes.note("hideNativeAd " + index); }
    @Override public boolean isNoAdsEnabled() { return true; }
    @Override public void missionBegin(String missionId) { notes.note("missionBegin " + missionId); }
    @Override public void missionComplete(String missionId) { notes.note("missionComplete " + missionId); }
    @Override public void missionFail(String missionId, String reason) { notes.note("missionFail " + missionId); }
    @Override public void customEvent(String eventId, String eventJson) { notes.note("customEvent " + eventId); }
    @Override public void removeSlash() { notes.note("removeSlash"); }
    @Override public boolean isPackageInstalled(String packageName) { return false; }
}
