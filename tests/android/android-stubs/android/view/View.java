package android.view;

import android.content.Context;

public class View {
    @Deprecated public static final int SYSTEM_UI_FLAG_HIDE_NAVIGATION = 0x2;
    @Deprecated public static final int SYSTEM_UI_FLAG_FULLSCREEN = 0x4;
    @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_STABLE = 0x100;
    @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 0x200;
    @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 0x400;
    @Deprecated public static final int SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 0x1000;

    public interface OnTouchListener {
        boolean onTouch(View v, MotionEvent event);
    }

    public View(Context context) {}

    public void setOnTouchListener(OnTouchListener l) {}

    @Deprecated
    public void setSystemUiVisibility(int visibility) {}
}
