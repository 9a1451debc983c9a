package com.chainshot.engine;

/**
 * The app's Android side: the 18 methods the game calls by name on {@link ChainshotPlayer#currentActivity}.
 * Ad outcomes go back with {@link ChainshotPlayer#sendMessage} to the object "AdsManager": methods
 * OnInterstitialAdShown and OnRewardedVideoAdShown (the ad is on the screen), OnInterstitialAdClicked,
 * OnInterstitialAdDismissed, OnInterstitialDidFailToPresentScreen, OnRewardedVideoAdClicked,
 * OnRewardedVideoAdDidRewardUser, OnRewardedVideoAdDismissed and OnAdsDismissed (text
 * {"clicked":bool,"rewarded":bool}). A full-screen show that has not opened 10 s after it was asked for
 * counts as failed; one that opened is waited for until its dismissal. Calls come on the game's thread and
 * must return at once.
 */
public interface AndroidSide {
    /** The whole ads configuration as JSON; the networks named in it are set up. */
    void initAds(String configJson);
    /** A newer ads configuration. */
    void refresh(String configJson);
    boolean isBannerAdShown();
    /** Shows a banner from the network with this key. */
    void showBannerAd(String key, int index);
    void hideBannerAd();
    /** Whether that network has an interstitial loaded. */
    boolean isInterstitialAdReady(String key, int index);
    void showInterstitialAd(String key, int index);
    boolean isRewardedVideoAdReady(String key, int index);
    void showRewardedVideoAd(String key, int index);
    void showNativeAd(int index);
    void hideNativeAd(int index);
    /** Whether ads are suppressed for this user. */
    boolean isNoAdsEnabled();
    void missionBegin(String missionId);
    void missionComplete(String missionId);
    void missionFail(String missionId, String reason);
    /** An analytics event with its JSON. */
    void customEvent(String eventId, String eventJson);
    /** Sent once when the game's kit starts: the splash screen may go. */
    void removeSlash();
    boolean isPackageInstalled(String packageName);
}
