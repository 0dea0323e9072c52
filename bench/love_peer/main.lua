-- Draws the frames of a lanehop draw log (LANEHOP_DRAW_LOG, see
-- engine/render/draw_log.h) in LOVE, the way a LOVE game draws sprites:
-- one love.graphics.draw of a picture's quad a sprite, LOVE batching what it
-- can. Every quad of the log is drawn, also those lanehop skips.
--
--   love bench/love_peer LOG_FOLDER FRAMES [SHOT_FRAME SHOT.png]
--
-- draws FRAMES frames, the log's frames in turn (again from its first when
-- they run out), 60 a second as the game's window paces them, then quits;
-- SHOT.png (an absolute path) gets the picture of the log's SHOT_FRAME
-- (the game's frame number) when it is drawn.
-- Everything is made at load; a frame allocates nothing.

io.stdout:setvbuf("no")
local frames = {}      -- each: a list of draws {image, quad, transform, r, g, b, a, blend}
local images = {}      -- by the log's texture id
local white            -- plain colour quads: a white pixel, stretched
local toDraw = 0
local shotFrame, shotPath

local function loadImage(path, filter)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  local image = love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(bytes, path)))
  image:setFilter(filter, filter)
  return image
end

-- The affine map taking the picture's pixels (the quad's own space in LOVE:
-- 0..w, 0..h from the texture rectangle's top-left) to the log's corners.
local function placement(x, y, u, v, tw, th)
  -- corners 0, 1 and 3 span the parallelogram; uv is affine in the same way
  local du1, dv1, du3, dv3 = u[2] - u[1], v[2] - v[1], u[4] - u[1], v[4] - v[1]
  local det = du1 * dv3 - du3 * dv1
  if math.abs(det) < 1e-12 then return nil end
  local dx1, dy1, dx3, dy3 = x[2] - x[1], y[2] - y[1], x[4] - x[1], y[4] - y[1]
  -- M = [dx1 dx3; dy1 dy3] * inverse([du1 du3; dv1 dv3])
  local m11 = (dx1 * dv3 - dx3 * dv1) / det
  local m12 = (dx3 * du1 - dx1 * du3) / det
  local m21 = (dy1 * dv3 - dy3 * dv1) / det
  local m22 = (dy3 * du1 - dy1 * du3) / det
  local umin, vmin = math.min(u[1], u[2], u[3], u[4]), math.min(v[1], v[2], v[3], v[4])
  local umax, vmax = math.max(u[1], u[2], u[3], u[4]), math.max(v[1], v[2], v[3], v[4])
  local ox = m11 * (umin - u[1]) + m12 * (vmin - v[1]) + x[1]
  local oy = m21 * (umin - u[1]) + m22 * (vmin - v[1]) + y[1]
  local transform = love.math.newTransform()
  transform:setMatrix("row", m11 / tw, m12 / th, 0, ox, m21 / tw, m22 / th, 0, oy, 0, 0, 1, 0, 0, 0, 0, 1)
  local quad = love.graphics.newQuad(umin * tw, vmin * th, (umax - umin) * tw, (vmax - vmin) * th, tw, th)
  return quad, transform
end

local function plainPlacement(x, y)
  local transform = love.math.newTransform()
  transform:setMatrix("row", x[2] - x[1], x[4] - x[1], 0, x[1], y[2] - y[1], y[4] - y[1], 0, y[1],
                      0, 0, 1, 0, 0, 0, 0, 1)
  return love.graphics.newQuad(0, 0, 1, 1, 1, 1), transform
end

local function readLog(folder)
  local sizes = {}
  local frame
  local quads, skipped = 0, 0
  for line in io.lines(folder .. "/draws.txt") do
    local kind = line:match("^(%a+)")
    if kind == "frame" then
      frame = {number = tonumber(line:match("^frame (%d+)"))}
      frames[#frames + 1] = frame
    elseif kind == "texture" then
      local id, w, h, filter, path = line:match("^texture (%d+) (%d+) (%d+) (%a+) (.+)$")
      images[tonumber(id)] = loadImage(path, filter)
      sizes[tonumber(id)] = {tonumber(w), tonumber(h)}
    elseif kind == "q" and frame then
      local f = {}
      for field in line:gmatch("%S+") do f[#f + 1] = field end
      local id = tonumber(f[2])
      local n = {}
      for i = 4, 23 do n[i] = tonumber(f[i]) end
      local x = {n[8], n[10], n[12], n[14]}
      local y = {n[9], n[11], n[13], n[15]}
      local u = {n[16], n[18], n[20], n[22]}
      local v = {n[17], n[19], n[21], n[23]}
      local image, quad, transform = white, nil, nil
      if id == 0 then
        quad, transform = plainPlacement(x, y)
      else
        image = images[id]
        quad, transform = placement(x, y, u, v, sizes[id][1], sizes[id][2])
      end
      quads = quads + 1
      if f[24] == "0" then skipped = skipped + 1 end
      if quad then
        frame[#frame + 1] = {image, quad, transform, n[4] / 255, n[5] / 255, n[6] / 255, n[7] / 255,
                             f[3] == "none" and "replace" or "alpha"}
      end
    end
  end
  return quads, skipped
end

function love.load(args)
  local folder = assert(args[1], "usage: love bench/love_peer LOG_FOLDER FRAMES")
  toDraw = tonumber(args[2] or "600")
  shotFrame, shotPath = tonumber(args[3]), args[4]
  local data = love.image.newImageData(1, 1)
  data:setPixel(0, 0, 1, 1, 1, 1)
  white = love.graphics.newImage(data)
  white:setFilter("nearest", "nearest")
  local quads, skipped = readLog(folder)
  print(string.format("love peer: %d frames, %d quads (%d of them lanehop skips), drawing %d frames",
                      #frames, quads, skipped, toDraw))
end

-- The colour cleared only, as the game does (LOVE would clear the depth and
-- stencil buffers too).
local function drawFrame(frame)
  love.graphics.clear(0, 0, 0, 1, false, false)
  local blend
  for i = 1, #frame do
    local d = frame[i]
    if d[8] ~= blend then
      blend = d[8]
      love.graphics.setBlendMode(blend, blend == "replace" and "premultiplied" or "alphamultiply")
    end
    love.graphics.setColor(d[4], d[5], d[6], d[7])
    love.graphics.draw(d[1], d[2], d[3])
  end
end

-- LOVE's own loop, paced to 60 frames a second as lanehop's window is.
function love.run()
  love.load(love.arg.parseGameArguments(arg))
  local interval = 1 / 60
  local nextAt = love.timer.getTime()
  local drawn = 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    if drawn >= toDraw then return 0 end
    local now = love.timer.getTime()
    if now < nextAt then
      love.timer.sleep(nextAt - now)
      return
    end
    nextAt = math.max(nextAt + interval, now - interval)
    local frame = frames[drawn % #frames + 1]
    drawFrame(frame)
    if shotPath and frame.number == shotFrame then
      local path = shotPath
      love.graphics.captureScreenshot(function(picture)
        local file = assert(io.open(path, "wb"))
        file:write(picture:encode("png"):getString())
        file:close()
      end)
      shotPath = nil
    end
    love.graphics.present()
    drawn = drawn + 1
  end
end
