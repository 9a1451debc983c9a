/* Stand-in for the NDK's <android/asset_manager_jni.h>, written from the NDK's documented API: the native
 * asset manager behind a Java android.content.res.AssetManager. */
#pragma once

#include <android/asset_manager.h>
#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager);

#ifdef __cplusplus
}
#endif
