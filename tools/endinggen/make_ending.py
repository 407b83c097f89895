#!/usr/bin/env python3
"""Writes the ending screens: the ending canvas of MainScene
(content/scenes/MainScene/ending.json) and the ending gallery scene
(content/scenes/Ending.json), which replays the endings on the same canvas.

The canvas is laid out once here so that both scenes tell the endings the
same way. Run it again after a change:  python3 tools/endinggen/make_ending.py

What the canvas holds, back to front: the night outside (shown at the
black-out), the box panel of the turning point, the light and sparks of the
open box, the memory image of the true end with its white-out, the red
game-over image, the dawn panel of the happy end with the ring, the
ring-break panel, the three choice panels, the narration and speaker boxes,
the skip control, the black title panel, the five titles and the clear time.
The 3D stage (the ring that breaks into pieces) sits high above the facility
in front of the canvas camera, which sees nothing else.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")

TITLES = ["END1 初めての脱出", "END2 変わりゆく運命", "END3 視線を逸らして", "TRUE END 永遠の化身",
          "HAPPY END 夢から目覚める"]
STAGE_Y = 60.0  # the 3D stage, far above the facility's roof


def rect(amin=(0, 0), amax=(1, 1), pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def full():
    return rect()


def centred(pos, size):
    return rect((0.5, 0.5), (0.5, 0.5), pos, size)


def image(color, ray=False):
    return {"type": "Image", "color": list(color), "raycastTarget": ray}


def picture(name, alpha=1.0):
    """One of the painted pictures (content/pictures/NAME.png, by
    tools/modelgen/pictures.py), drawn as it was painted."""
    return {"type": "Image", "color": [1, 1, 1, alpha], "raycastTarget": False, "sprite": "pictures/" + name}


def text(s, size=44, color=(1, 1, 1, 1), align="MiddleCenter", localized=True):
    c = [{"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": list(color),
          "raycastTarget": False}]
    if localized and s:
        c.append({"type": "LocalizedText", "key": s})
    return c


def fit(comps):
    """A button's word: shrunk to fit its box rather than broken."""
    for c in comps:
        if c["type"] == "Text":
            c.update({"wrap": False, "bestFit": True, "minFontSize": 26})
    return comps


def ui(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def call(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def alpha_clip(name, keys, path="", component="Image", length=None, events=None, loop=False, extra=None):
    c = {"name": name, "length": length if length is not None else keys[-1][0],
         "curves": [{"path": path, "property": "color.a", "keys": [list(k) for k in keys], "component": component}]}
    if extra:
        c["curves"] += extra
    if events:
        c["events"] = events
    if loop:
        c["loop"] = True
    return c


def controller(clips, entry):
    return {"clips": clips, "states": [{"name": c["name"], "clip": c["name"]} for c in clips], "entry": entry}


def animators():
    return {
        # The canvas's cover: black in as the walk out ends, out again at the black-out.
        "EndCover": controller([
            alpha_clip("FadeIn", [(0, 0), (1, 1)]),
            alpha_clip("FadeOut", [(0, 1), (1.5, 0)]),
        ], "FadeIn"),
        # The black panel: idle (the Fade drives it) or the title fade.
        "EndBlack": controller([
            {"name": "Idle", "length": 0.1},
            alpha_clip("FadeIn2", [(0, 0), (2, 1)]),
        ], "Idle"),
        # The memory image of the true end: it comes up, the screen whites
        # out (WhiteOut carries the ending on), then it lets go (Ani).
        "EndMemory": controller([
            alpha_clip("Show", [(0, 0), (1.5, 1)], length=3.0,
                       extra=[{"path": "White", "property": "active", "keys": [[0, 0], [1.5, 1]]}],
                       events=[{"time": 2.5, "op": "WhiteOut"}, {"time": 3.0, "op": "Ani"}]),
        ], "Show"),
        # The memory breaks up in static as it comes and once more before it goes.
        "EndPhoto": controller([
            {"name": "Static", "length": 2.0, "events": [
                {"time": 0.0, "op": "Noise"}, {"time": 0.9, "op": "NoiseStop"}, {"time": 1.3, "op": "Noise"},
                {"time": 1.45, "op": "NoiseStop"}, {"time": 1.7, "op": "Noise"}]},
        ], "Static"),
        "EndWhite": controller([
            alpha_clip("White", [(0, 0), (1, 1)]),
            alpha_clip("FadeOut", [(0, 1), (3, 0)]),
        ], "White"),
        "EndDawn": controller([
            alpha_clip("Show", [(0, 0), (2, 1)]),
            alpha_clip("WhiteOut", [(0, 0), (2, 1)], path="White"),
            alpha_clip("FadeOut", [(0, 1), (2, 0)], extra=[
                {"path": "White", "property": "color.a", "keys": [[0, 1], [2, 0]], "component": "Image"},
                # the ring has an animator of its own, which would hold it up
                {"path": "RingImage", "property": "active", "keys": [[0, 1], [1.2, 0]]}]),
        ], "Show"),
        "EndRingImage": controller([
            alpha_clip("Hidden", [(0, 0), (0.1, 0)]),
            alpha_clip("FadeIn", [(0, 0), (1.5, 1)]),
        ], "Hidden"),
        # The ring-break panel: the ring image gives way to the 3D pieces,
        # then the panel whites out and the happy end goes on.
        "EndBreakPanel": controller([
            {"name": "Idle", "length": 0.1},
            {"name": "WhiteOut", "length": 3.0, "curves": [
                {"path": "Ring", "property": "active", "keys": [[0, 0]]},
                {"path": "White", "property": "color.a", "keys": [[0, 0], [1.4, 0], [2.8, 1]], "component": "Image"}],
             "events": [{"time": 3.0, "op": "End"}]},
        ], "Idle"),
        "EndTitle": controller([
            alpha_clip("Show", [(0, 0), (0.5, 1)], length=1.0, extra=[
                {"path": "Name", "property": "color.a", "keys": [[0, 0], [0.3, 0], [1.0, 1]], "component": "Text"}]),
        ], "Show"),
        # The ring model: shown whole, then the pieces appear and fly.
        "EndRingModel": controller([
            {"name": "Idle", "length": 0.1, "curves": [{"path": "Pieces", "property": "active", "keys": [[0, 0]]}]},
            {"name": "Break", "length": 0.3, "curves": [{"path": "Pieces", "property": "active", "keys": [[0, 1]]}],
             "events": [{"time": 0.0, "op": "BreakSound"}, {"time": 0.0, "op": "End"},
                        {"time": 0.3, "op": "AnimationEnd"}]},
        ], "Idle"),
    }


def box(prefix, name, textman, text_path, frame_path, next_path, speaker):
    """A typewriter box: its frame, its text (the box component), its "next" cover."""
    p = f"{prefix}/{name}"
    frame = ui("Frame", [rect((0.5, 0), (0.5, 0), (0, 36), (1640, 270), (0.5, 0)), image((0.02, 0.02, 0.03, 0.82))],
               [ui("Edge", [rect((0, 1), (1, 1), (0, 0), (-40, 3), (0.5, 1)), image((1, 1, 1, 0.35))])]
               # The speaker's name sits above the frame on a plate of its
               # own: behind it may be the white of the happy end.
               + ([ui("NamePlate", [rect((0, 1), (0, 1), (20, 40), (420, 64), (0, 0.5)),
                                    image((0.02, 0.02, 0.03, 0.82))]),
                   ui("Name", [rect((0, 1), (0, 1), (40, 40), (600, 70), (0, 0.5))]
                      + text("", 40, (0.9, 0.85, 0.7, 1), "MiddleLeft", localized=False))] if speaker else []),
               active=False)
    comp = {"type": textman, "image": f"{p}/Frame", "backButton": [f"{p}/Next"], "f": 0.06,
            "se": "Ending/Sound", "localizationScript": "Localization", "clearTime": f"{prefix}/ClearTime"}
    if speaker:
        comp["nameText"] = f"{p}/Frame/Name"
    body = ui("Text", [rect((0.5, 0), (0.5, 0), (0, 171), (1500, 150)),
                       {"type": "Text", "text": "", "fontSize": 46, "alignment": "UpperLeft", "color": [1, 1, 1, 1],
                        "raycastTarget": False},
                       {"type": "TextSizeFitter", "enabled": False}, comp])
    # The narration box hands "next" to the sequence that claimed it (the
    # ending director does); the speaker box is the director's alone.
    if textman == "TextManager":
        next_ops = [call(f"{p}/Text", textman, "Next")]
    else:
        next_ops = [call(f"{p}/Text", textman, "BackText"), call("Ending/Director", "EndText", "Text")]
    nxt = ui("Next", [full(), image((1, 1, 1, 0), ray=True),
                      {"type": "Button", "onClick": next_ops}, {"type": "ButtonShortcut", "button": "confirm"}],
             [ui("Arrow", [rect((0.5, 0), (0.5, 0), (760, 70), (80, 80))] + text("▼", 44, (1, 1, 1, 0.8),
                                                                                localized=False))],
             active=False)
    return ui(name, [full()], [frame, body, nxt])


def answer(name, label, pos, target_op, enabled=True, active=True):
    comps = [centred(pos, (520, 120)), image((0.05, 0.05, 0.08, 0.85) if enabled else (0.05, 0.05, 0.05, 0.5),
                                             ray=enabled)]
    if enabled:
        comps.append({"type": "Button", "onClick": target_op})
    return ui(name, comps, [ui("Label", [full()] + text(label, 46, (1, 1, 1, 1) if enabled else (0.5, 0.5, 0.5, 1)))],
              active=active)


def choice(prefix, name, question, answers):
    # The answers answer to the keys and the gamepad as the title's pages do:
    # left and right move a highlight over the answers a tap could reach, the
    # hand's keys press the one highlighted.
    p = f"{prefix}/{name}"
    buttons = [f"{p}/{a['name']}" for a in answers
               if any(c.get("type") == "Button" for c in a["components"])]
    focus = ui("Focus", [centred((0, 0), (520, 120)), image((1, 1, 1, 0.16))])
    comps = [full(), {"type": "KeyFocus", "buttons": buttons, "columns": max(len(buttons), 1),
                      "highlight": f"{p}/Focus"}]
    return ui(name, comps, [ui("Question", [centred((0, 300), (1600, 100))] + text(question, 48))] + answers
              + [focus], active=False)


def yes_no(prefix, n):
    return [call("Ending/Director", "EndText", "YesNoButton", n)]


def canvas(prefix, gallery):
    """The ending canvas, at `prefix` (a root object's name)."""
    P = prefix
    kids = [
        ui("Night", [rect((0, 0), (1, 0.3)), image((0, 0, 0, 0.7))], active=False),
        ui("Cover", [full(), image((0, 0, 0, 0)), {"type": "Animator", "controller": "EndCover"}]),
        # The black of the turning point: what follows it (the box, the light,
        # the memory, the dawn, the texts) is drawn over it.
        ui("BlackOut", [full(), image((0, 0, 0, 0)),
                        {"type": "Fade", "maxAlpha": 1, "fadeInTime": 1.5, "fadeOutTime": 0.3,
                         "FadeInEnd": [call("Ending/Director", "EndText", "Text")]},
                        {"type": "Animator", "controller": "EndBlack"}]),
        ui("BoxPanel", [full(), image((0.01, 0.01, 0.02, 1)),
                        {"type": "Fade", "maxAlpha": 0.92, "fadeInTime": 1.5, "fadeOutTime": 1,
                         "FadeInEnd": [call("Ending/Director", "EndText", "Text")]}], [
            ui("Box", [centred((0, 60), (840, 520)), picture("box")]),
            ui("Open", [centred((0, 210), (380, 40)), image((1, 0.93, 0.6, 0.9))], active=False),
        ], active=False),
        ui("Light", [full(), image((1, 0.93, 0.7, 0.14))], active=False),
        ui("Sparks", [centred((0, 240), (10, 10))], [
            ui(f"S{i}", [centred(((i * 137) % 700 - 350, (i * 89) % 420 - 100), (12, 12)), image((1, 1, 0.8, 0.9))])
            for i in range(14)], active=False),
        ui("Memory", [centred((0, 80), (760, 460)), image((0.45, 0.62, 0.78, 0)),
                      {"type": "Animator", "controller": "EndMemory"},
                      {"type": "TrueEndAnimation", "final": True, "image": f"{P}/Memory/Photo",
                       "endText": "Ending/Director"}], [
            ui("Photo", [full(), picture("memory"), {"type": "Animator", "controller": "EndPhoto"},
                         {"type": "NoiseCue", "endText": "Ending/Director"}], active=False),
            ui("White", [rect((0, 0), (1, 1), (0, 0), (4000, 4000)), image((1, 1, 1, 0)),
                         {"type": "Animator", "controller": "EndWhite"}], active=False),
        ], active=False),
        # Caught: the face over the last of the game's picture.
        ui("GameOverImage", [full(), picture("gameover", 0.92)], active=False),
        ui("Dawn", [full(), picture("dawn", 0), {"type": "Animator", "controller": "EndDawn"}], [
            ui("RingImage", [centred((0, 60), (400, 400)), picture("ring", 0),
                             {"type": "Animator", "controller": "EndRingImage"}]),
            ui("White", [full(), image((1, 1, 1, 0))]),
        ], active=False),
        ui("BreakPanel", [full(), {"type": "Animator", "controller": "EndBreakPanel"},
                          {"type": "AnimationEnd", "GimmickClear": yes_no(P, 7)}], [
            ui("Ring", [centred((0, 120), (420, 420)), picture("ring")]),
            ui("White", [full(), image((1, 1, 1, 0))]),
        ], active=False),
        choice(P, "Choice0", "どうする？", [
            answer("Home", "このまま帰る", (-330, -300), yes_no(P, 1)),
            answer("Back", "振り返る", (330, -300), yes_no(P, 2)),
        ]),
        choice(P, "Choice1", "どうする？", [
            answer("LookAway", "目を逸らす", (-330, -300), yes_no(P, 3)),
            answer("LookAwayLocked", "目を逸らす", (-330, -300), [], enabled=False, active=False),
            answer("Open", "箱を開ける", (330, -300), yes_no(P, 4)),
            answer("OpenLocked", "箱を開ける", (330, -300), [], enabled=False, active=False),
        ]),
        choice(P, "Choice2", "", [
            answer("Refuse", "壊さない", (-500, -330), yes_no(P, 6)),
            # The Button lets the keys reach the hold: the highlight holds
            # it down while the hand's key is held.
            ui("BreakButton", [centred((500, -330), (560, 140)), image((0.35, 0.08, 0.05, 0.9), ray=True),
                               {"type": "Button", "onClick": []},
                               {"type": "PointerTrigger",
                                "pointerDown": [call(f"{P}/Choice2/BreakButton", "UkiwaBreakButton", "OnButtonDown")],
                                "pointerUp": [call(f"{P}/Choice2/BreakButton", "UkiwaBreakButton", "OnButtonUp")]},
                               {"type": "UkiwaBreakButton", "endText": "Ending/Director",
                                "ukiwaBreak": "Ending/Stage/Ring", "ukiwa": f"{P}/BreakPanel/Ring",
                                "speed": 500, "wid": 40}],
               [ui("Label", [full()] + text("長押しで浮き輪を壊す", 42))]),
        ]),
        box(P, "Narration", "TextManager", "", "", "", speaker=False),
        box(P, "Speaker", "TextManager2", "", "", "", speaker=True),
        ui("Skip", [rect((1, 1), (1, 1), (-150, -80), (240, 90)), image((0, 0, 0, 0.45), ray=True),
                    {"type": "Button", "onClick": [call("Ending/Director", "EndText", "Skip")]},
                    {"type": "ButtonShortcut", "button": "pause"}],
           [ui("Glyph", [rect(size=(-40, -20))] + fit(text("スキップ ▶▶", 36, (1, 1, 1, 0.85))))], active=False),
    ]
    # Each title brings its own black, which closes over whatever the ending
    # left on screen (the red of the true end, the white of the happy end).
    for i, t in enumerate(TITLES):
        kids.append(ui(f"Title{i}", [full(), image((0, 0, 0, 0)), {"type": "Animator", "controller": "EndTitle"}],
                       [ui("Name", [centred((0, 60), (1800, 160))] + text(t, 96, (0.95, 0.92, 0.85, 0)))],
                       active=False))
    # The clear time comes up with the title, and with it the way out: back
    # to the title screen after a run, back to the list in the gallery.
    leave = call("Ending/Switch", "TitleScript", "EndingButton" if gallery else "TitleButton")
    kids.append(ui("ClearTime", [centred((0, -150), (900, 100))], [
        ui("Label", [centred((-120, 0), (360, 100))] + text("クリアタイム", 44, (0.8, 0.8, 0.8, 1))),
        ui("Time", [centred((180, 0), (260, 100))] + text("", 56, localized=False)),
        ui("Leave", [centred((0, -220), (420, 100)), image((0, 0, 0, 0.5), ray=True),
                     {"type": "Button", "onClick": [leave]}, {"type": "ButtonShortcut", "button": "confirm"}],
           [ui("Glyph", [full()] + text("戻る" if gallery else "タイトルへ", 40))]),
    ], active=False))
    return ui(P, [{"type": "Canvas", "sortingOrder": 6}, {"type": "RectTransform"}], kids, active=gallery)


def director(P):
    """The ending director and the sounds of the endings, under Ending/."""
    return ui("Director", [{
        "type": "EndText", "skipButton": f"{P}/Skip", "blackOutPanel": f"{P}/BlackOut", "voiceStartTime": 0.2,
        "creatureVoice": "Ending/CreatureVoice", "boxPanel": f"{P}/BoxPanel", "ukiwaBox": f"{P}/BoxPanel/Box",
        "boxImage": f"{P}/BoxPanel/Open", "audioSource": "Ending/Sound", "audioClip": "key_get",
        "_BGM": "Ending/Music", "hikari": f"{P}/Light", "particle": f"{P}/Sparks", "collectionImage": f"{P}/Memory",
        "whiteOutPanel": f"{P}/Memory/White", "gameOverAudioSource": "Ending/Sound", "gameOverAudioClip": "game_over",
        "gameOverImage": f"{P}/GameOverImage", "trueEndImage": f"{P}/Memory/Photo", "audioSoto": "Ending/Outside",
        "happtEndPanel": f"{P}/Dawn", "ukiwaImage": f"{P}/Dawn/RingImage", "ukiwaBreakPanel": f"{P}/BreakPanel",
        "maxUkiwaDragTime": 2.5, "breakUkiwa": "Ending/Stage/Ring", "breakButton": f"{P}/Choice2/BreakButton",
        "yesNoPanel": [f"{P}/Choice0", f"{P}/Choice1", f"{P}/Choice2"],
        "endNumberTexts": [f"{P}/Title{i}" for i in range(5)], "clearTime": f"{P}/ClearTime",
        "textManager": f"{P}/Narration/Text", "textManager2": f"{P}/Speaker/Text"}])


def stage(camera_active):
    """The ring that breaks, in front of the canvas camera, far above the level."""
    pieces = []
    import math
    for i in range(8):
        a = i * math.pi / 4
        pieces.append({"name": f"P{i}", "position": [0.55 * math.cos(a), 0.55 * math.sin(a), 0],
                       "rotation": [0, 0, i * 45 + 90], "components": [
            {"type": "MeshShape", "primitive": "box", "size": [0.36, 0.2, 0.2]},
            {"type": "MeshRenderer", "material": "EndRing"},
            {"type": "BoxCollider", "size": [0.3, 0.18, 0.18]},
            {"type": "Rigidbody", "mass": 1.0, "useGravity": False, "drag": 0.2}]})
    return {"name": "Stage", "position": [0, STAGE_Y, 0], "children": [
        {"name": "Camera", "position": [0, 0, -3], "active": camera_active, "components": [
            {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 30,
             "backgroundColor": [0.02, 0.025, 0.06]},
            {"type": "AudioListener"}],
         # Lit only while its camera looks: the lamp costs the game's frames nothing before.
         "children": [{"name": "Lamp", "position": [0, 1.5, 0.5], "components": [
             {"type": "Light", "lightType": "point", "range": 8, "intensity": 1.6, "color": [1, 0.95, 0.85]}]}]},
        # The break lifts the black of the turning point off the stage, so
        # the pieces are seen flying before the panel whites out.
        {"name": "Ring", "components": [
            {"type": "AudioSource", "clip": "ring_break", "playOnAwake": False, "volume": 1},
            {"type": "Animator", "controller": "EndRingModel"},
            {"type": "AnimationEnd", "GimmickClear": [call("EndCanvas/BlackOut", "Fade", "FadeOut")]},
            {"type": "UkiwaBreak", "useGravity": True, "explodeVel": [0, 0, 0.1], "explodeForce": 60,
             "explodeRange": 10}],
         "children": [{"name": "Pieces", "active": False, "children": pieces}]},
    ]}


def sounds(gallery):
    k = [
        ui("Sound", [{"type": "AudioSource", "playOnAwake": False},
                     {"type": "SoundEffect", "sounds": ["type_narrator", "type_voice_1", "type_voice_2"]}]),
        ui("Music", [{"type": "AudioSource", "clip": "ending_music", "loop": True, "volume": 0.6}], active=False),
        ui("Outside", [{"type": "AudioSource", "clip": "night_waves", "loop": True, "volume": 0.7}], active=False),
        ui("CreatureVoice", [{"type": "AudioSource", "clip": "creature_growl", "volume": 1}], active=False),
    ]
    return k


def exit_use():
    """What the hand control uses at the exit: a thin panel over the hall
    side of the doors, tagged "Exit" like the door frame behind it, with the
    exit's GameClear. It opens the level's two leaves (the left leaf's
    DoubleDoor moves the pair); the level itself stays free of the endings."""
    return {"name": "Exit", "tag": "Exit", "layer": 0, "position": [0, 0, -5.8], "components": [
        {"type": "BoxCollider", "center": [0, 1.1, 0], "size": [2.0, 2.2, 0.08]},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        {"type": "GameClear", "canvas": "EndCanvas", "panel": "EndCanvas/Cover", "images": ["EndCanvas/Night"],
         "clips": ["key_get", "footstep_walk_loop"], "_player": "Player", "_clearPos": "Ending/Exit/ClearPos",
         "_camera": "Player/Camera", "_canvasCamera": "Ending/Stage/Camera", "_BGM": "Ending/Music",
         "f": [1.0, 0.8, 2.6, 1.6], "endText": "Ending/Director", "doubleDoor": "Level/ExitDoor/LeafL",
         "cameraLocalPosition": [0, 1.6, 0], "audioVolumeScript": "Volume"}],
        # Where the player stands for the walk out: just inside, facing out.
        "children": [{"name": "ClearPos", "position": [0, 0, 0.9], "rotation": [0, 180, 0]}]}


def switch():
    return ui("Switch", [{"type": "TitleScript"}])


def materials():
    return {"EndRing": {"color": "#e8692a"}}



HINTS = {  # lock index: (pair of _hint indices, hint key)
    1: (0, "ヒント：もう一度、脱出してみよう。"),
    2: (2, "ヒント：三度目の脱出で、振り返ってみよう。"),
    3: (4, "ヒント：目を逸らさずに、箱を開けてみよう。"),
}


def gallery_canvas():
    """The list of endings: a button per ending under a lock that names it
    "？？？" until it is seen; three locks carry a hint that shows once an
    earlier ending has been seen."""
    rows = []
    for i, t in enumerate(TITLES):
        # A thumb's target and the gap to the next apart, under the heading
        # on the shortest phone screen.
        y = 267 - i * 156
        rows.append(ui(f"Button{i}", [centred((0, y), (1100, 120)), image((0.08, 0.08, 0.1, 0.9), ray=True),
                                      {"type": "Button", "onClick": [call("Gallery/Select", "EndingTest",
                                                                          "SelectButton", i)]}],
                       [ui("Label", [full()] + text(t, 50))], active=False))
        lock_kids = [ui("Label", [rect((0, 0.4), (1, 1))] + text("？？？", 46, (0.55, 0.55, 0.55, 1)))]
        if i in HINTS:
            _, key = HINTS[i]
            lock_kids += [ui("Hint", [rect((0, 0), (1, 0.45))] + text(key, 36, (0.8, 0.75, 0.6, 1)), active=False),
                          ui("NoHint", [rect((0, 0), (1, 0.45))] + text("", 36, localized=False))]
        rows.append(ui(f"Lock{i}", [centred((0, y), (1100, 120)), image((0.04, 0.04, 0.05, 0.9))], lock_kids))
    # The black of a choice lies over the list and goes with it: the list
    # canvas sorts above the ending canvas, so a black left standing there
    # would hide the whole ending.
    fade = ui("Fade", [full(), image((0, 0, 0, 1)),
                       {"type": "Fade", "maxAlpha": 1, "fadeInTime": 1.0, "fadeOutTime": 1.0,
                        "FadeInEnd": [call("Gallery/Select", "EndingTest", "EndingStart")]}])
    panel = ui("Panel", [full(), image((0.02, 0.02, 0.04, 1)), {"type": "Animator", "controller": "GalleryPanel"}], [
        ui("Heading", [rect((0.5, 1), (0.5, 1), (0, -70), (1200, 100))] + text("エンディング", 72, (0.95, 0.92, 0.85, 1))),
        # Bottom left, where every other page keeps its way back.
        ui("Back", [rect((0, 0), (0, 0), (150, 70), (240, 90)), image((0, 0, 0, 0.45), ray=True),
                    {"type": "Button", "onClick": [call("Ending/Switch", "TitleScript", "TitleButton")]}],
           [ui("Glyph", [full()] + text("戻る", 36))]),
    ] + rows + [fade])
    hint = []
    for lock, (k, _) in HINTS.items():
        hint += [f"Gallery/Panel/Lock{lock}/Hint", f"Gallery/Panel/Lock{lock}/NoHint"]
    select = ui("Select", [{
        "type": "EndingTest", "fade": "Gallery/Panel/Fade", "panel": "Gallery/Panel", "endText": "Ending/Director",
        "_achieveName": TITLES, "_lock": [f"Gallery/Panel/Lock{i}" for i in range(5)],
        "_button": [f"Gallery/Panel/Button{i}" for i in range(5)], "_hint": hint,
        "_yes": ["EndCanvas/Choice1/Open", "EndCanvas/Choice1/OpenLocked"],
        "_no": ["EndCanvas/Choice1/LookAway", "EndCanvas/Choice1/LookAwayLocked"]},
        {"type": "EndingAudio", "music": ["Ending/Music", "Ending/Outside"],
         "se": ["Ending/Sound", "Ending/CreatureVoice", "Ending/Stage/Ring"]}])
    return ui("Gallery", [{"type": "Canvas", "sortingOrder": 7}, {"type": "RectTransform"}], [panel, select])

def write(name, doc):
    path = os.path.join(SCENES, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    P = "EndCanvas"
    # MainScene: the canvas stays hidden until the walk out shows it; its
    # camera takes over from the player's at the black-out.
    main_doc = {
        "assets": {"animator": animators(), "material": materials()},
        "objects": [
            {"name": "Ending", "children": [director(P), stage(False), switch(), exit_use()] + sounds(False)},
            canvas(P, gallery=False),
        ],
    }
    write(os.path.join("MainScene", "ending.json"), main_doc)

    # The gallery: the same canvas and director, with a pause service of its
    # own for the narration box, and the list of endings in front.
    anims = animators()
    anims["GalleryPanel"] = controller([
        {"name": "Idle", "length": 0.1},
        {"name": "FadeOut", "length": 1.0, "curves": [
            {"path": "", "property": "color.a", "keys": [[0, 1], [1, 0]], "component": "Image"},
            {"path": "", "property": "active", "keys": [[0, 1], [1, 0]]}]},
    ], "Idle")
    ending_canvas = canvas(P, gallery=True)
    for k in ending_canvas["children"]:
        if k["name"] == "Cover":
            k["active"] = False  # no walk out to cover
    gallery_doc = {
        "assets": {"animator": anims, "material": materials()},
        "objects": [
            {"name": "Localization", "components": [{"type": "ZarnLocalizationScript"}]},
            {"name": "Pause", "components": [{"type": "PauseScript"}]},
            {"name": "Ending", "children": [director(P), stage(True), switch()] + sounds(True)},
            ending_canvas,
            gallery_canvas(),
        ],
    }
    write("Ending.json", gallery_doc)


if __name__ == "__main__":
    main()
