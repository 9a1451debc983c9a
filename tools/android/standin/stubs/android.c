/* Empty bodies of the stand-in <android/...> functions, only so that libchainshot.so links in the check. */
/* off64_t, which bionic always has and glibc only on request. */
#define _LARGEFILE64_SOURCE 1
#include <android/asset_manager_jni.h>
#include <android/native_window_jni.h>

/* No directory handle is ever made here, so the other AAssetDir functions have nothing to walk or
   free. */
AAssetDir* AAssetManager_openDir(AAssetManager* mgr, const char* dirName) {
    return 0;
}
AAsset* AAssetManager_open(AAssetManager* mgr, const char* filename, int mode) {
    return 0;
}
/* Null is also how the NDK marks the end of a listing, so a loop over the names stops at once. */
const char* AAssetDir_getNextFileName(AAssetDir* assetDir) {
    return 0;
}
void AAssetDir_rewind(AAssetDir* assetDir) {}
void AAssetDir_close(AAssetDir* assetDir) {}
/* A negative count means a read error, where 0 would mean end of file; buf is left untouched. */
int AAsset_read(AAsset* asset, void* buf, size_t count) {
    return -1;
}
off_t AAsset_seek(AAsset* asset, off_t offset, int whence) {
    return -1;
}
/* The 64-bit variants are symbols of their own, so the linker needs a body for them too. */
off64_t AAsset_seek64(AAsset* asset, off64_t offset, int whence) {
    return -1;
}
void AAsset_close(AAsset* asset) {}
const void* AAsset_getBuffer(AAsset* asset) {
    return 0;
}
off_t AAsset_getLength(AAsset* asset) {
    return -1;
}
off64_t AAsset_getLength64(AAsset* asset) {
    return -1;
}
off_t AAsset_getRemainingLength(AAsset* asset) {
    return -1;
}
off64_t AAsset_getRemainingLength64(AAsset* asset) {
    return -1;
}
/* outStart and outLength are not written, so a caller must check for the negative result before
   using them. */
int AAsset_openFileDescriptor(AAsset* asset, off_t* outStart, off_t* outLength) {
    return -1;
}
int AAsset_openFileDescriptor64(AAsset* asset, off64_t* outStart, off64_t* outLength) {
    return -1;
}
int AAsset_isAllocated(AAsset* asset) {
    return 0;
}
AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager) {
    return 0;
}

/* No reference count is kept, so acquire and release change nothing. */
void ANativeWindow_acquire(ANativeWindow* window) {}
void ANativeWindow_release(ANativeWindow* window) {}
int32_t ANativeWindow_getWidth(ANativeWindow* window) {
    return -1;
}
int32_t ANativeWindow_getHeight(ANativeWindow* window) {
    return -1;
}
int32_t ANativeWindow_getFormat(ANativeWindow* window) {
    return -1;
}
int32_t ANativeWindow_setBuffersGeometry(ANativeWindow* window, int32_t width, int32_t height,
                                         int32_t format) {
    return -1;
}
/* Zero would mean success; on this negative result outBuffer stays unfilled, so there are no
   pixels to draw into or post. */
int32_t ANativeWindow_lock(ANativeWindow* window, ANativeWindow_Buffer* outBuffer, ARect* inOutDirtyBounds) {
    return -1;
}
int32_t ANativeWindow_unlockAndPost(ANativeWindow* window) {
    return -1;
}
ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface) {
    return 0;
}
