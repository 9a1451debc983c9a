"""Builders for the engine's scene and prefab files, so scenes are written as short Python."""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Reference resolution of every canvas; phones are portrait.
REFERENCE = [720, 1280]


def obj(name, *components, children=(), position=None, rotation=None, scale=None, tag=None,
        layer=None, active=True):
    """One scene object with its components and children."""
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale] * 3
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_name, enabled=True, **fields):
    """One component; fields are written as given."""
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def ref(path, component=None):
    """A reference to an object of the scene by path, or to one of its components."""
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def prefab(name, component=None):
    """A reference to a template under assets/prefabs/."""
    r = {"prefab": name}
    if component:
        r["component"] = component
    return r


def asset(path):
    return {"asset": path}


def call(target, component, method, argument=None):
    """One entry of a scene-bound event list."""
    c = {"target": target, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def set_active(target, value):
    return call(target, "GameObject", "SetActive", value)


# --- interface ---------------------------------------------------------------------------------

def rect(position=(0, 0), size=(100, 100), anchor_min=None, anchor_max=None, pivot=None):
    fields = {"anchoredPosition": list(position), "sizeDelta": list(size)}
    if anchor_min is not None:
        fields["anchorMin"] = list(anchor_min)
    if anchor_max is not None:
        fields["anchorMax"] = list(anchor_max)
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return comp("RectTransform", **fields)


def stretch(inset=0):
    """A rectangle that fills its parent, less `inset` on every side."""
    return rect((0, 0), (-2 * inset, -2 * inset), [0, 0], [1, 1])


def canvas(name, *children, sorting=0, extra=(), active=True):
    """A screen-space canvas scaled from the reference resolution."""
    return obj(name, comp("RectTransform"), comp("Canvas", sortingOrder=sorting),
               comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=REFERENCE,
                    matchWidthOrHeight=0.5),
               *extra, children=children, active=active)


def panel(name, rect_component, color, *children, extra=(), active=True, sprite=None):
    fields = {"color": list(color)}
    if sprite:
        fields["sprite"] = asset(sprite)
    return obj(name, rect_component, comp("Image", **fields), *extra, children=children, active=active)


def label(name, rect_component, text, size=40, color=(1, 1, 1, 1), align="MiddleCenter", key=None,
          active=True):
    """A text label; with `key` its text comes from the localization tables."""
    components = [rect_component,
                  comp("Text", text=text, fontSize=size, alignment=align, color=list(color),
                       raycastTarget=False)]
    if key:
        components.append(comp("Tamber.Localization.LocalizedText", key=key))
    return obj(name, *components, active=active)


def button(path, rect_component, color, on_click=(), text=None, key=None, text_size=44,
           text_color=(1, 1, 1, 1), extra=(), children=(), active=True, interactable=True):
    """A coloured button at `path` (its own path, used for its target graphic)."""
    name = path.rsplit("/", 1)[-1]
    fields = {"targetGraphic": ref(path, "Image"), "onClick": list(on_click)}
    if not interactable:
        fields["interactable"] = False
    kids = list(children)
    if text is not None:
        kids.insert(0, label("Label", stretch(), text, text_size, text_color, key=key))
    return obj(name, rect_component, comp("Image", color=list(color)), comp("Button", **fields), *extra,
               children=kids, active=active)


def slider(path, rect_component, value, lo=0.0, hi=1.0, on_changed=(), track=None, fill=None, handle=None,
           handle_inset=30, handle_size=(36, 0)):
    """A horizontal slider with a fill bar and a handle. `track`, `fill` and `handle` are the fields of their
    Images; the handle slides in an area `handle_inset` narrower than the slider."""
    name = path.rsplit("/", 1)[-1]
    handle_path = path + "/Handle Area/Handle"
    track = track or {"color": [1, 1, 1, 0.3]}
    fill = fill or {"color": [0.3, 0.8, 0.5, 1]}
    handle = handle or {"color": [1, 1, 1, 1]}
    return obj(name, rect_component, comp("Image", **track),
               comp("Slider", minValue=lo, maxValue=hi, value=value, fillRect=ref(path + "/Fill Area/Fill"),
                    handleRect=ref(handle_path), targetGraphic=ref(handle_path, "Image"),
                    onValueChanged=list(on_changed)),
               children=[
                   obj("Fill Area", stretch(), children=[obj("Fill", rect((0, 0), (0, 0)), comp("Image", **fill))]),
                   obj("Handle Area", rect((0, 0), (-handle_inset, 0), [0, 0], [1, 1]),
                       children=[obj("Handle", rect((0, 0), handle_size), comp("Image", **handle))]),
               ])


# --- files -------------------------------------------------------------------------------------

# The first key of every scene, prefab and list these generators write (JSON has no comments); the readers
# look only at the keys they know at the top of a file.
GENERATED = "written by tools/scenes/make_scenes.py: change the generator and rerun it"


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps({"generated": GENERATED, **data}, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_scene(name, objects):
    """Writes assets/scenes/NAME.json."""
    _write(os.path.join(ASSETS, "scenes", name + ".json"), {"objects": list(objects)})


def write_prefab(name, root):
    """Writes assets/prefabs/NAME.json (NAME may hold folders)."""
    _write(os.path.join(ASSETS, "prefabs", name + ".json"), {"object": root})
