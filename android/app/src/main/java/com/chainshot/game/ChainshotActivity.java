package com.chainshot.game;

import android.annotation.TargetApi;
import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.MotionEvent;
import android.view.View;
import android.view.WindowManager;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;
import com.chainshot.engine.ChainshotPlayer;
import com.chainshot.engine.StubAndroidSide;
import java.util.Locale;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The launcher activity: a full-screen GL ES 3.0 view whose render thread runs the game. Every callback
 * goes to the platform-free {@link ChainshotPlayer} on that thread (queueEvent); the app's Android side
 * (ads, analytics, store) is the object put in {@link ChainshotPlayer#currentActivity}.
 */
public class ChainshotActivity extends Activity {
    private static final String TAG = "Chainshot";

    private GLSurfaceView view;
    private volatile ChainshotPlayer player;
    private long lastFrame;  // System.nanoTime of the last frame; 0 after a pause
    private OnBackInvokedCallback backCallback;  // Android 13 and later

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        // The kit keeps the screen awake while the game runs.
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);

        // A maker replaces the stub with an Android side that calls their ad, analytics and store SDKs.
        ChainshotPlayer.currentActivity = new StubAndroidSide(call -> Log.i(TAG, "Android side: " + call));

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(3);
        view.setEGLConfigChooser(8, 8, 8, 8, 24, 0);
        view.setRenderer(new Renderer());
        view.setOnTouchListener(this::onTouch);
        setContentView(view);
        hideSystemBars();
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.TIRAMISU) registerBack();

        ChainshotPlayer.Options options = new ChainshotPlayer.Options();
        options.dataDir = getFilesDir().getAbsolutePath();
        options.cacheDir = getCacheDir().getAbsolutePath();
        options.language = Locale.getDefault().toLanguageTag();
        options.assetManager = getAssets();
        // Runs on the render thread before its first surface.
        view.queueEvent(() -> {
            player = ChainshotPlayer.create(options, new Host());
            if (player == null) {
                Log.e(TAG, "the game could not start; see the lines above");
                runOnUiThread(this::finish);
            }
        });
    }

    @Override
    protected void onPause() {
        // Queued first, so the game writes its settings and holds its sounds before the view lets go of
        // the GL context (which takes every GPU object with it).
        view.queueEvent(() -> {
            if (player != null) player.pause();
        });
        view.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        hideSystemBars();
        view.onResume();
        view.queueEvent(() -> {
            lastFrame = 0;
            if (player != null) player.resume();
        });
    }

    @Override
    protected void onDestroy() {
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.TIRAMISU) unregisterBack();
        // The render thread is gone with the paused view: destroy here (the player keeps calls apart).
        ChainshotPlayer running = player;
        player = null;
        if (running != null) running.destroy();
        if (isFinishing()) ChainshotPlayer.currentActivity = null;
        super.onDestroy();
    }

    /** Back before Android 13; from 13 on the system calls the callback of {@link #registerBack} instead. */
    @SuppressWarnings("deprecation")
    @Override
    public void onBackPressed() {
        back();
    }

    /** Back on Android 13 and later (the manifest's enableOnBackInvokedCallback turns onBackPressed off). */
    @TargetApi(Build.VERSION_CODES.TIRAMISU)
    private void registerBack() {
        backCallback = this::back;
        getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                OnBackInvokedDispatcher.PRIORITY_DEFAULT, backCallback);
    }

    @TargetApi(Build.VERSION_CODES.TIRAMISU)
    private void unregisterBack() {
        if (backCallback == null) return;
        getOnBackInvokedDispatcher().unregisterOnBackInvokedCallback(backCallback);
        backCallback = null;
    }

    /** The game decides what Back does; leaving the app comes back through Host.finish. */
    private void back() {
        view.queueEvent(() -> {
            if (player != null) player.back();
        });
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) hideSystemBars();
    }

    /** The first finger down is the game's pointer until it lifts; others are ignored. */
    private int finger = -1;

    private boolean onTouch(View v, MotionEvent event) {
        final int action = event.getActionMasked();
        final int index = event.getActionIndex();
        int phase;
        float x;
        float y;
        switch (action) {
            case MotionEvent.ACTION_DOWN:
                finger = event.getPointerId(0);
                phase = ChainshotPlayer.TOUCH_DOWN;
                x = event.getX(0);
                y = event.getY(0);
                break;
            case MotionEvent.ACTION_MOVE: {
                int i = event.findPointerIndex(finger);
                if (i < 0) return true;
                phase = ChainshotPlayer.TOUCH_MOVE;
                x = event.getX(i);
                y = event.getY(i);
                break;
            }
            case MotionEvent.ACTION_POINTER_UP:
                if (event.getPointerId(index) != finger) return true;
                phase = ChainshotPlayer.TOUCH_UP;
                x = event.getX(index);
                y = event.getY(index);
                finger = -1;
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_CANCEL: {
                if (finger < 0) return true;
                int i = Math.max(event.findPointerIndex(finger), 0);
                phase = ChainshotPlayer.TOUCH_UP;
                x = event.getX(i);
                y = event.getY(i);
                finger = -1;
                break;
            }
            default:
                return true;
        }
        view.queueEvent(() -> {
            if (player != null) player.touch(phase, x, y);
        });
        return true;
    }

    @SuppressWarnings("deprecation")
    private void hideSystemBars() {
        view.setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_FULLSCREEN
                | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
    }

    /** The GL view's render thread: surface changes and one game frame per drawn frame. */
    private final class Renderer implements GLSurfaceView.Renderer {
        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            // A new context: after a pause the old one and everything in it are gone.
            if (player != null) player.surfaceCreated();
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            if (player != null) player.surfaceChanged(width, height);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            long now = System.nanoTime();
            float seconds = lastFrame == 0 ? 0f : (now - lastFrame) / 1e9f;
            lastFrame = now;
            if (player != null) player.frame(seconds);
        }
    }

    /** What the game asks of the app. */
    private final class Host implements ChainshotPlayer.Host {
        @Override
        public void onLine(double time, String kind, String text) {
            // libchainshot.so writes its own log lines to logcat, from whichever thread logs them; only the
            // trace lines (with Options.trace) come this way alone.
            if (kind.equals("log") || kind.equals("error")) return;
            Log.i(TAG, kind + " " + text);
        }

        @Override
        public boolean openUrl(String url) {
            runOnUiThread(() -> {
                try {
                    startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
                } catch (ActivityNotFoundException e) {
                    Log.e(TAG, "nothing on this phone opens " + url);
                }
            });
            return true;
        }

        @Override
        public void finish() {
            runOnUiThread(ChainshotActivity.this::finish);
        }
    }
}
