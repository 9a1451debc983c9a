package android.app;

import android.content.Context;
import android.content.Intent;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.view.View;
import android.view.Window;
import android.window.OnBackInvokedDispatcher;
import java.io.File;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}

    @Deprecated
    public void onBackPressed() {}

    public void onWindowFocusChanged(boolean hasFocus) {}
    public Window getWindow() { return null; }
    public void setContentView(View view) {}
    public final void runOnUiThread(Runnable action) {}
    public void finish() {}
    public boolean isFinishing() { return false; }
    public OnBackInvokedDispatcher getOnBackInvokedDispatcher() { return null; }

    @Override public AssetManager getAssets() { return null; }
    @Override public File getFilesDir() { return null; }
    @Override public File getCacheDir() { return null; }
    @Override public void startActivity(Intent intent) {}
}
