#pragma once

/** The desk editor's asset check; the editor derives from it, so callers write
    Editor::checkAssets(). */
struct EditorAssetCheck
{
    /** Sets the box directory to "assets_box" in the installed data folder (the first setting of
        the process stays) and answers true only when all 56 catalogued boxes are present with
        their size and digest, looked at in catalogue order up to the first that fails. Results
        are kept per file for the process. Meanwhile the background box decodes the panel
        backgrounds the editor takes when it is built; they are kept only when every box passes.
        Message thread. */
    static bool checkAssets();
};
