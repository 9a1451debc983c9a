package com.chainshot.test;

import com.chainshot.engine.ChainshotPlayer;

/** Loads libchainshot.so with a player class it cannot bind: the load fails (the log names the method). */
public final class LoadFailureTest {
    private LoadFailureTest() {}

    public static void main(String[] args) {
        try {
            ChainshotPlayer.loadLibrary();
        } catch (UnsatisfiedLinkError e) {
            System.out.println("the load failed: " + e.getMessage());
            return;
        }
        System.out.println("FAILED: the library loaded with a player class it cannot bind");
        System.exit(1);
    }
}
