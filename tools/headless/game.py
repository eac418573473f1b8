"""One headless game driven through the automation protocol (docs/automation.md), for the tools that
play it: the balance simulator and the reference pictures."""
import json
import subprocess


class GameError(RuntimeError):
    pass


class Game:
    """A `shoucheng --automation` process and its line protocol: one command a line, one answer."""

    def __init__(self, binary, data_dir, seed=1, extra=(), offscreen=False):
        args = [binary, "--automation", "--seed", str(seed), "--data-dir", data_dir]
        if offscreen:
            args.append("--offscreen")  # pictures can be taken; without it nothing is drawn
        args += list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, encoding="utf-8")

    def send(self, cmd, **args):
        self.proc.stdin.write(json.dumps(dict(cmd=cmd, **args), ensure_ascii=False) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise GameError("the game ended while answering %s %s" % (cmd, args))
        answer = json.loads(line)
        if answer.get("ok") is not True:
            raise GameError("%s %s answered %s" % (cmd, args, answer))
        return answer

    def step(self, frames=1):
        return self.send("step", frames=frames)

    def state(self, *names):
        return self.send("state", only=list(names))["state"]

    def panel(self, name):
        return self.state("panels")["panels"].get(name)

    def tree(self, path):
        return self.send("tree", path=path)["tree"]

    def click(self, path):
        return self.send("click", path=path)["reached"]

    def click_when_ready(self, path, frames=600):
        """Clicks the node once nothing covers it (panels guard their first moment from taps)."""
        answer = None
        for _ in range(frames // 5):
            answer = self.send("click", path=path)
            if answer["reached"]:
                return
            self.step(5)
        raise GameError("%s could not be clicked: %s" % (path, answer))

    def wait(self, predicate, what, frames=1200, each=5):
        """Steps `each` frames at a time until `predicate()` holds, at most `frames` frames."""
        for _ in range(frames // each):
            if predicate():
                return
            self.step(each)
        raise GameError("%s did not come within %d frames" % (what, frames))

    def close(self):
        try:
            self.send("quit")
        except (GameError, OSError, ValueError):
            pass
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
