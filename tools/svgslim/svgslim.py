"""Rewrite an SVG into one that SDL_image's rasteriser draws faster with the same look:
shapes hidden under a later opaque rectangle dropped, a rectangle's part under one cut off, and
runs of plain same-paint shapes merged into one path where the paint order is kept for every
pair of shapes that overlap."""
import math, re, sys

import holes

# Units² of blending a merge may add to a path's rows (about what drawing a small shape on
# its own costs).
SPAN = 1000.0
# A pixel of the smallest picture drawn (a fifth of its size), in user units, as the margin
# by which what a cover hides is kept under its edge.
PX = 6.0
K = 0.5522847493  # the rasteriser's circle: four cubic quarters

def attrs(tag):
    return dict(re.findall(r'([\w:-]+)="([^"]*)"', tag))

def split(s):
    i = s.index('</defs>') + len('</defs>')
    head, body = s[:i], s[i:]
    j = body.rindex('</svg>')
    tail, body = body[j:], body[:j]
    els, depth, cur = [], 0, ''
    for m in re.finditer(r'<[^>]+>|[^<]+', body):
        tok = m.group(0)
        if not tok.startswith('<'):
            if depth: cur += tok
            continue
        cur += tok
        if tok.startswith('</'): depth -= 1
        elif not tok.endswith('/>'): depth += 1
        if depth == 0: els.append(cur); cur = ''
    return head, els, tail

def nums(s):
    return [float(x) for x in re.findall(r'-?\d*\.?\d+(?:e-?\d+)?', s)]

def kind(el):
    return re.match(r'<(\w+)', el).group(1)

def box_of(tag):
    k, a = kind(tag), attrs(tag)
    if k == 'circle':
        cx, cy, r = float(a['cx']), float(a['cy']), float(a['r']); b = [cx-r, cy-r, cx+r, cy+r]
    elif k == 'ellipse':
        cx, cy, rx, ry = float(a['cx']), float(a['cy']), float(a['rx']), float(a['ry']); b = [cx-rx, cy-ry, cx+rx, cy+ry]
    elif k == 'rect':
        x, y = float(a.get('x', 0)), float(a.get('y', 0)); b = [x, y, x+float(a['width']), y+float(a['height'])]
    elif k == 'line':
        x1, y1, x2, y2 = (float(a.get(n, 0)) for n in ('x1', 'y1', 'x2', 'y2')); b = [min(x1,x2), min(y1,y2), max(x1,x2), max(y1,y2)]
    elif k in ('path', 'polygon', 'polyline'):
        v = nums(a['d'] if k == 'path' else a['points'])
        xs, ys = v[0::2], v[1::2]; b = [min(xs), min(ys), max(xs), max(ys)]
    else:
        return None
    m = 1.0  # a pixel's worth of edge smoothing at any scale up to 3x, in user units
    if a.get('stroke', 'none') != 'none':
        m += 2 * float(a.get('stroke-width', 1))  # miter joins reach past half the width
    return [b[0]-m, b[1]-m, b[2]+m, b[3]+m]

def transform_box(b, tf):
    pts = [(b[0], b[1]), (b[2], b[1]), (b[0], b[3]), (b[2], b[3])]
    for op, args in reversed(re.findall(r'(\w+)\(([^)]*)\)', tf)):
        v = nums(args)
        if op == 'translate': pts = [(x+v[0], y+(v[1] if len(v) > 1 else 0)) for x, y in pts]
        elif op == 'rotate':
            c, s = math.cos(math.radians(v[0])), math.sin(math.radians(v[0]))
            pts = [(c*x - s*y, s*x + c*y) for x, y in pts]
        elif op == 'scale':
            sy = v[1] if len(v) > 1 else v[0]; pts = [(x*v[0], y*sy) for x, y in pts]
        else: return None
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return [min(xs), min(ys), max(xs), max(ys)]

def box(el):
    if kind(el) != 'g':
        return box_of(el)
    tf = attrs(re.match(r'<g[^>]*>', el).group(0)).get('transform', '')
    boxes = [box_of(t) for t in re.findall(r'<(?!/|g)[^>]+>', el)]
    if not boxes or None in boxes: return None
    u = [min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)]
    return transform_box(u, tf) if tf else u

def overlap(a, b):
    return a is None or b is None or not (a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1])

def inside(a, b):
    return a is not None and b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]

PLAIN = {'circle': {'cx', 'cy', 'r'}, 'ellipse': {'cx', 'cy', 'rx', 'ry'}, 'rect': {'x', 'y', 'width', 'height'},
         'path': {'d'}, 'polygon': {'points'}, 'line': {'x1', 'y1', 'x2', 'y2'}}
FILL = ('fill', 'fill-opacity')
STROKE = ('stroke', 'stroke-width', 'stroke-opacity', 'stroke-linecap', 'stroke-linejoin')
CLOSED = {'circle', 'ellipse', 'rect', 'polygon'}

def g(x):
    return ('%.3f' % x).rstrip('0').rstrip('.')

def outline(el):
    """The shape as path data the rasteriser turns into the same edges."""
    k, a = kind(el), attrs(el)
    if k in ('circle', 'ellipse'):
        cx, cy = float(a['cx']), float(a['cy'])
        rx = float(a['r'] if k == 'circle' else a['rx']); ry = float(a['r'] if k == 'circle' else a['ry'])
        p = lambda x, y: g(cx + x) + ',' + g(cy + y)
        return ('M' + p(rx, 0) + 'C' + p(rx, ry*K) + ' ' + p(rx*K, ry) + ' ' + p(0, ry) +
                'C' + p(-rx*K, ry) + ' ' + p(-rx, ry*K) + ' ' + p(-rx, 0) +
                'C' + p(-rx, -ry*K) + ' ' + p(-rx*K, -ry) + ' ' + p(0, -ry) +
                'C' + p(rx*K, -ry) + ' ' + p(rx, -ry*K) + ' ' + p(rx, 0) + 'Z')
    if k == 'rect':
        x, y, w, h = float(a.get('x', 0)), float(a.get('y', 0)), float(a['width']), float(a['height'])
        return 'M%s,%sL%s,%sL%s,%sL%s,%sZ' % (g(x), g(y), g(x+w), g(y), g(x+w), g(y+h), g(x), g(y+h))
    if k == 'polygon':
        v = nums(a['points'])
        return 'M' + ' L'.join(g(v[i]) + ',' + g(v[i+1]) for i in range(0, len(v), 2)) + 'Z'
    if k == 'line':
        return 'M%s,%sL%s,%s' % tuple(g(float(a.get(n, 0))) for n in ('x1', 'y1', 'x2', 'y2'))
    return a['d'].strip()

class Part:
    def __init__(self, key, d, box, safe, text=None):
        self.key, self.d, self.box, self.safe, self.text = key, d, box, safe, text

def parts(el, b):
    """An element as the fill and stroke it is drawn in, each a part that may share a path with
    parts of the same paint; an element the merge does not handle is one part of its own."""
    k = kind(el)
    if k not in PLAIN or not el.endswith('/>'):
        return [Part(None, None, b, False, el)]
    a = attrs(el)
    if set(a) - PLAIN[k] - set(FILL) - set(STROKE):
        return [Part(None, None, b, False, el)]
    fill = a.get('fill', '#000')
    stroke = a.get('stroke', 'none')
    if (fill != 'none' and not fill.startswith('#')) or (stroke != 'none' and not stroke.startswith('#')):
        return [Part(None, None, b, False, el)]
    if stroke == 'none' and any(n in a for n in STROKE[1:]):
        return [Part(None, None, b, False, el)]
    d = outline(el)
    out = []
    if fill != 'none' and k != 'line':
        op = a.get('fill-opacity', '1')
        # Opaque closed shapes in the rasteriser's own turning add up to their union; other
        # outlines may turn the other way and cancel out where they overlap.
        safe = k in ('circle', 'ellipse', 'rect') and float(op) == 1.0
        out.append(Part(('fill', fill, op), d, b, safe))
    if stroke != 'none':
        out.append(Part(('stroke',) + tuple(a.get(n, '') for n in STROKE), d, b, False))
    return out

def emit(key, d):
    if key[0] == 'fill':
        return '<path d="%s" fill="%s"%s/>' % (d, key[1], '' if key[2] == '1' else ' fill-opacity="%s"' % key[2])
    extra = ''.join(' %s="%s"' % (n, v) for n, v in zip(STROKE, key[1:]) if v)
    return '<path d="%s" fill="none"%s/>' % (d, extra)

def opaque(el):
    """A plain shape in one solid, fully opaque colour with no stroke."""
    a = attrs(el)
    return (set(a) <= PLAIN.get(kind(el), set()) | set(FILL) and a.get('fill', '#000').startswith('#')
            and float(a.get('fill-opacity', 1)) == 1.0)

BAND = 5.0

def bands(b):
    return range(int(math.floor(b[1] / BAND)), int(math.floor(b[3] / BAND)) + 1)

def widening(spans, b):
    """How much more than the shape's own width the bucket's rows would be blended, in units²:
    the rasteriser blends each row of a path from its leftmost to its rightmost edge."""
    extra = 0.0
    for k in bands(b):
        if k in spans:
            l, r = spans[k]
            extra += (max(r, b[2]) - min(l, b[0]) - (r - l) - (b[2] - b[0])) * BAND
    return extra

def widen(spans, b):
    for k in bands(b):
        l, r = spans.get(k, (b[0], b[2]))
        spans[k] = (min(l, b[0]), max(r, b[2]))

def slim(s):
    head, els, tail = split(s)
    boxes = [box(e) for e in els]
    # Later opaque, untransformed rectangles hide what lies wholly beneath them.
    covers = [(i, boxes[i]) for i, e in enumerate(els) if kind(e) == 'rect' and opaque(e)]
    cover_at = lambda i: [box_of(els[j]) for j, _ in covers if j > i]
    keep = []
    for i, e in enumerate(els):
        inner = [c for c in cover_at(i)]
        exact = [[c[0]+1, c[1]+1, c[2]-1, c[3]-1] for c in inner]  # box_of adds a unit round
        deep = [[c[0]+PX, c[1]+PX, c[2]-PX, c[3]-PX] for c in exact]
        if any(inside(boxes[i], c) for c in deep): continue
        strips = []
        if kind(e) == 'rect' and e.endswith('/>'):
            a = attrs(e)
            x, y, w, h = float(a.get('x', 0)), float(a.get('y', 0)), float(a['width']), float(a['height'])
            for c in exact:
                if c[0] <= x and x + w <= c[2] and c[1] > y and c[1] < y + h <= c[3]:
                    # Keep what lies less than a pixel inside the cover's edges, so that its
                    # edge pixels still blend over what was beneath.
                    top, bottom = c[1] + PX, min(y + h, c[3] - PX)
                    rect = lambda rx, ry, rw, rh: re.sub(
                        r' (x|y|width|height)="[^"]*"', '', e).replace(
                        '<rect', '<rect x="%s" y="%s" width="%s" height="%s"' % (g(rx), g(ry), g(rw), g(rh)), 1)
                    if c[0] + PX > x: strips.append(rect(x, top, c[0] + PX - x, bottom - top))
                    if c[2] - PX < x + w: strips.append(rect(c[2] - PX, top, x + w - c[2] + PX, bottom - top))
                    if bottom < y + h: strips.append(rect(x, bottom, w, y + h - bottom))
                    e = rect(x, y, w, top - y)
                    break
            boxes[i] = box_of(e)
        keep.append((e, boxes[i]))
        keep.extend((t, box_of(t)) for t in strips)
    els = [e for e, _ in keep]; boxes = [b for _, b in keep]
    els = holes.cut(head, els, boxes)
    boxes = [box(e) for e in els]
    # Buckets of same-paint parts, each drawn where its first part was. A part joins a bucket
    # drawn earlier only if no part it overlaps would then be drawn after it.
    ps = [p for e, b in zip(els, boxes) for p in parts(e, b)]
    pos = []  # where each part is drawn: the index of its bucket's first part
    buckets = {}  # first part's index -> [key, member indices]
    rows = {}  # first part's index -> {band: (left, right)} of the bucket's rows
    for i, p in enumerate(ps):
        where = i
        if p.key is not None:
            for first in sorted(buckets, reverse=True):
                key, members = buckets[first]
                if key != p.key: continue
                if widening(rows[first], p.box) > SPAN: continue
                clash = [m for m in members if overlap(p.box, ps[m].box)]
                if clash and not (p.safe and all(ps[m].safe for m in clash)): continue
                if any(pos[j] > first and overlap(p.box, ps[j].box) for j in range(i) if j not in members):
                    continue
                where = first; break
        pos.append(where)
        if where == i: buckets[i] = [p.key, [i]]; rows[i] = {}
        else: buckets[where][1].append(i)
        widen(rows[where], p.box)
    out = []
    for first in sorted(buckets):
        key, members = buckets[first]
        if key is None: out.append(ps[first].text)
        else: out.append(emit(key, ''.join(ps[m].d for m in members)))
    return head + '\n' + '\n'.join(out) + '\n' + tail, len(ps), len(out)

if __name__ == '__main__':
    text, n_in, n_out = slim(open(sys.argv[1]).read())
    open(sys.argv[2], 'w').write(text)
    print('%d shapes kept, drawn as %d' % (n_in, n_out), file=sys.stderr)
