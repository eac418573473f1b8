"""Cutting out of earlier shapes what a later opaque outline covers."""
import re


def attrs(tag):
    return dict(re.findall(r'([\w:-]+)="([^"]*)"', tag))


def kind(el):
    return re.match(r'<(\w+)', el).group(1)


def g(x):
    return ('%.3f' % x).rstrip('0').rstrip('.')


STEP, MARGIN = 10.0, 6.0

def flatten(d):
    toks = re.findall(r'[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?', d)
    if set(t for t in toks if t.isalpha()) - set('MCLZ') or toks.count('M') != 1:
        return None
    pts, i, cmd = [], 0, None
    while i < len(toks):
        t = toks[i]
        if t.isalpha(): cmd = t; i += 1; continue
        if cmd in ('M', 'L'):
            pts.append((float(toks[i]), float(toks[i+1]))); i += 2
        elif cmd == 'C':
            x0, y0 = pts[-1]; c = [float(v) for v in toks[i:i+6]]; i += 6
            for k in range(1, 33):
                s = k / 32; u = 1 - s
                pts.append((u*u*u*x0 + 3*u*u*s*c[0] + 3*u*s*s*c[2] + s*s*s*c[4],
                            u*u*u*y0 + 3*u*u*s*c[1] + 3*u*s*s*c[3] + s*s*s*c[5]))
        else:
            return None
    return pts

def spans(el):
    """The outline as [y0, y1, left, right] bands it wholly covers, for an outline that runs down
    one side and back up the other; None for any other."""
    if kind(el) == 'rect':
        a = attrs(el); x, y, w, h = (float(a.get(n, 0)) for n in ('x', 'y', 'width', 'height'))
        return lambda y0, y1: (x, x + w) if y <= y0 and y1 <= y + h else None
    if kind(el) != 'path': return None
    pts = flatten(attrs(el)['d'])
    if not pts: return None
    low = max(range(len(pts)), key=lambda k: pts[k][1])
    down, up = pts[:low+1], pts[low:]
    # Each side must run one way in y (bar its small caps), so that a row meets it once.
    def side(chain, y0, y1, pick):
        near = [x for x, y in chain if y0 - 1 <= y <= y1 + 1]
        return pick(near) if near else None
    def band(y0, y1):
        l = side(down, y0, y1, max); r = side(up, y0, y1, min)
        if l is None or r is None: return None
        return (l, r) if l < r else None
    return band

def opaque_paint(el, grads):
    a = attrs(el)
    f = a.get('fill', '#000')
    if 'fill-opacity' in a or 'opacity' in a or 'transform' in a or 'fill-rule' in a: return False
    if f.startswith('#'): return True
    m = re.match(r'url\(#(\w+)\)', f)
    return bool(m) and grads.get(m.group(1)) is True

def hole_in(under, over, y_lo, y_hi):
    """Bands of the region both outlines cover, shrunk by the margin, as evenodd path data."""
    rows = []
    y = y_lo
    while y < y_hi:
        a, b = under(y, y + STEP), over(y, y + STEP)
        if a and b:
            l, r = max(a[0], b[0]) + MARGIN, min(a[1], b[1]) - MARGIN
            if r - l > 2 * MARGIN: rows.append((y, y + STEP, l, r))
        y += STEP
    return rows

def as_path(rows):
    # One staircase outline per run of neighbouring bands.
    out, run = '', []
    for row in rows + [None]:
        if run and (row is None or row[0] != run[-1][1]):
            left = ''.join('L%s,%sL%s,%s' % (g(r[2]), g(r[0]), g(r[2]), g(r[1])) for r in run)
            right = ''.join('L%s,%sL%s,%s' % (g(r[3]), g(r[1]), g(r[3]), g(r[0])) for r in reversed(run))
            out += 'M' + (left + right)[1:] + 'Z'
            run = []
        if row: run.append(row)
    return out

def gradients(head):
    out = {}
    for m in re.finditer(r'<(linear|radial)Gradient([^>]*)>(.*?)</\1Gradient>', head, re.S):
        out[attrs(m.group(2)).get('id')] = 'stop-opacity' not in m.group(3)
    return out

def cut(head, els, boxes):
    """Each plain filled shape loses, as an evenodd hole, the part a later opaque outline hides."""
    grads = gradients(head)
    overs = [(j, spans(e)) for j, e in enumerate(els) if kind(e) == 'path' and opaque_paint(e, grads)]
    overs = [(j, s) for j, s in overs if s]
    out = list(els)
    for i, e in enumerate(els):
        if kind(e) not in ('rect', 'path') or not e.endswith('/>'): continue
        a = attrs(e)
        if set(a) - {'x', 'y', 'width', 'height', 'd', 'fill', 'fill-opacity'}: continue
        under = spans(e)
        if not under: continue
        for j, over in overs:
            if j <= i: continue
            lo, hi = max(boxes[i][1], boxes[j][1]), min(boxes[i][3], boxes[j][3])
            rows = hole_in(under, over, lo, hi)
            if sum((r[1]-r[0])*(r[3]-r[2]) for r in rows) < 5000: continue
            d = a['d'] if kind(e) == 'path' else 'M%s,%sL%s,%sL%s,%sL%s,%sZ' % (
                g(float(a.get('x', 0))), g(float(a.get('y', 0))), g(float(a.get('x', 0)) + float(a['width'])),
                g(float(a.get('y', 0))), g(float(a.get('x', 0)) + float(a['width'])),
                g(float(a.get('y', 0)) + float(a['height'])), g(float(a.get('x', 0))),
                g(float(a.get('y', 0)) + float(a['height'])))
            extra = ''.join(' %s="%s"' % (n, a[n]) for n in ('fill', 'fill-opacity') if n in a)
            out[i] = '<path d="%s%s"%s fill-rule="evenodd"/>' % (d.strip(), as_path(rows), extra)
            break
    return out
