-- The peer's window: the game's own size, no vsync, no multisampling, the
-- same depth and stencil bits as the game's surface.
function love.conf(t)
  t.identity = "lanehop-love-peer"
  t.window.title = "Lanehop draws in LOVE"
  t.window.width = 640
  t.window.height = 1136
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.depth = 24
  t.window.stencil = true
  t.window.highdpi = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.touch = false
  t.modules.video = false
end
