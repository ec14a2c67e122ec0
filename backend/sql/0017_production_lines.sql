-- Lines reached from outside: per-line gateway keys, readings checked before they are kept,
-- and customer progress links. Keys and link tokens are random, shown once and stored only
-- as a hash; a gateway reading takes its line and company from its key.

-- 244 random bits as 64 hex digits (the schema has gen_random_uuid, not pgcrypto).
create or replace function private.random_secret()
returns text
language sql
volatile
as $$
  select replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
$$;

create or replace function private.secret_hash(p_secret text)
returns text
language sql
immutable
as $$
  select encode(sha256(convert_to(coalesce(p_secret, ''), 'UTF8')), 'hex');
$$;

revoke all on function private.random_secret(), private.secret_hash(text) from public;

create table private.business_line_keys (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  line_id text not null,
  key_hash text not null unique,
  created_by uuid,
  created_at timestamptz not null default now(),
  expires_at timestamptz not null,
  revoked_at timestamptz
);

create index business_line_keys_line_idx on private.business_line_keys (company_id, line_id);

create table private.business_order_shares (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null,
  order_id uuid not null,
  token_hash text not null unique,
  created_by uuid,
  created_at timestamptz not null default now(),
  expires_at timestamptz not null,
  revoked_at timestamptz,
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

create index business_order_shares_order_idx on private.business_order_shares (company_id, order_id);

-- The checks every kept reading passes, whoever sends it.
create or replace function private.require_line_reading(p_event_id text, p_observed_at timestamptz,
                                                        p_status text, p_readings jsonb)
returns void
language plpgsql
stable
as $$
begin
  if p_event_id is null or btrim(p_event_id) = '' or length(p_event_id) > 200 then
    raise exception 'Odczyt musi mieć identyfikator zdarzenia.' using errcode = '22023',
      detail = 'invalid_event_id';
  end if;
  if p_observed_at is null or p_observed_at < timestamptz '2000-01-01 00:00:00+00'
     or p_observed_at > now() + interval '1 day' then
    raise exception 'Nieprawidłowy czas odczytu.' using errcode = '22023',
      detail = 'invalid_observed_at';
  end if;
  if p_status is null or p_status not in ('running', 'stopped', 'fault', 'changeover', 'unknown') then
    raise exception 'Nieprawidłowy stan linii.' using errcode = '22023', detail = 'invalid_status';
  end if;
  if p_readings is not null and p_readings <> 'null'::jsonb then
    if jsonb_typeof(p_readings) <> 'object'
       or (select count(*) from jsonb_each(p_readings)) > 32
       or exists (select 1 from jsonb_each(p_readings) e
                  where jsonb_typeof(e.value) <> 'number' or length(e.key) not between 1 and 64) then
      raise exception 'Odczyty muszą być małym obiektem liczb.' using errcode = '22023',
        detail = 'invalid_readings';
    end if;
  end if;
end;
$$;

revoke all on function private.require_line_reading(text, timestamptz, text, jsonb) from public;

-- Keeps a checked reading; a repeated event of the same line is kept once.
create or replace function private.store_line_reading(p_company uuid, p_line text, p_source text,
  p_event_id text, p_observed_at timestamptz, p_status text, p_readings jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_readings jsonb := case when p_readings is null or p_readings = 'null'::jsonb then '{}'::jsonb
                           else p_readings end;
  v_kept boolean;
begin
  perform private.require_line_reading(p_event_id, p_observed_at, p_status, p_readings);
  insert into public.business_line_readings (company_id, line_id, event_id, observed_at, source,
    status, readings)
  values (p_company, p_line, p_event_id, p_observed_at, p_source, p_status, v_readings)
  on conflict on constraint business_line_readings_event_key do nothing;
  get diagnostics v_kept = row_count;
  return jsonb_build_object('line_id', p_line, 'event_id', p_event_id, 'duplicate', not v_kept);
end;
$$;

revoke all on function private.store_line_reading(uuid, text, text, text, timestamptz, text, jsonb)
  from public;

-- The company of a line the caller belongs to; a stranger learns only that there is none.
create or replace function private.member_line_company(p_line text)
returns uuid
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_company uuid;
begin
  select r.company_id into v_company from public.business_production_records r
  where r.id = p_line and r.kind = 'resource';
  if v_company is null or not private.is_member(v_company) then
    raise exception 'Nie znaleziono linii.' using errcode = 'P0002', detail = 'line_not_found';
  end if;
  return v_company;
end;
$$;

revoke all on function private.member_line_company(text) from public;

create or replace function public.import_business_line_event(target_line text, event_id text,
  observed_at timestamptz, status text, readings jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid := private.member_line_company(target_line);
begin
  perform private.require_production_edit(v_company);
  return private.store_line_reading(v_company, target_line, 'import', event_id, observed_at,
                                    status, readings);
end;
$$;

-- create_business_line_key(target_line): the owner's new key for one line, shown once. The
-- line's earlier keys stop working.
create or replace function public.create_business_line_key(target_line text)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid := private.member_line_company(target_line);
  v_key text := private.random_secret();
  v_expires timestamptz := now() + interval '90 days';
begin
  perform private.require_permission(v_company, 'owner');
  perform pg_advisory_xact_lock(hashtext('business_line_key:' || target_line));
  update private.business_line_keys set revoked_at = now()
  where company_id = v_company and line_id = target_line and revoked_at is null;
  insert into private.business_line_keys (company_id, line_id, key_hash, created_by, expires_at)
  values (v_company, target_line, private.secret_hash(v_key), auth.uid(), v_expires);
  return jsonb_build_object('line_id', target_line, 'key', v_key, 'expires_at', v_expires);
end;
$$;

-- submit_business_line_reading(line_key, …): a gateway's reading. Line and company come from
-- the key alone.
create or replace function public.submit_business_line_reading(line_key text, event_id text,
  observed_at timestamptz, status text, readings jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_key private.business_line_keys;
begin
  select * into v_key from private.business_line_keys k
  where k.key_hash = private.secret_hash(line_key) and k.revoked_at is null
    and k.expires_at > now();
  if not found or not exists (select 1 from public.business_production_records r
                              where r.company_id = v_key.company_id and r.id = v_key.line_id
                                and r.kind = 'resource') then
    raise exception 'Nieprawidłowy lub wygasły klucz bramki.' using errcode = '42501',
      detail = 'invalid_line_key';
  end if;
  return private.store_line_reading(v_key.company_id, v_key.line_id, 'gateway', event_id,
                                    observed_at, status, readings);
end;
$$;

-- The owner of the order's company, or a refusal that tells a stranger nothing.
create or replace function private.require_order_owner(p_order uuid)
returns uuid
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_company uuid;
begin
  select o.company_id into v_company from public.orders o where o.id = p_order;
  if v_company is null or not private.is_member(v_company) then
    raise exception 'Nie znaleziono zlecenia.' using errcode = 'P0002', detail = 'order_not_found';
  end if;
  perform private.require_permission(v_company, 'owner');
  return v_company;
end;
$$;

revoke all on function private.require_order_owner(uuid) from public;

-- create_business_order_share(target_order, valid_days): a new progress link's token, valid
-- for at most 7 days.
create or replace function public.create_business_order_share(target_order uuid,
                                                              valid_days integer default 7)
returns text
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid := private.require_order_owner(target_order);
  v_token text := private.random_secret();
  v_days integer := least(coalesce(valid_days, 7), 7);
begin
  if v_days < 1 then
    raise exception 'Nieprawidłowa ważność linku.' using errcode = '22023', detail = 'invalid_valid_days';
  end if;
  insert into private.business_order_shares (company_id, order_id, token_hash, created_by, expires_at)
  values (v_company, target_order, private.secret_hash(v_token), auth.uid(),
          now() + make_interval(days => v_days));
  return v_token;
end;
$$;

-- revoke_business_order_shares(target_order): every link of the order stops working.
create or replace function public.revoke_business_order_shares(target_order uuid)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid := private.require_order_owner(target_order);
  v_count integer;
begin
  update private.business_order_shares set revoked_at = now()
  where company_id = v_company and order_id = target_order and revoked_at is null;
  get diagnostics v_count = row_count;
  return jsonb_build_object('revoked', v_count);
end;
$$;

-- read_business_order_share(share_token): what the progress page shows, and nothing else:
-- the shop's name, the order number, the elements, RAL, pieces and the statuses.
create or replace function public.read_business_order_share(share_token text)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_share private.business_order_shares;
begin
  select * into v_share from private.business_order_shares s
  where s.token_hash = private.secret_hash(share_token) and s.revoked_at is null
    and s.expires_at > now();
  if not found then
    raise exception 'Link wygasł lub został unieważniony.' using errcode = 'P0002',
      detail = 'share_not_found';
  end if;
  return (
    select jsonb_build_object(
      'company_name', c.name,
      'order_number', o.order_number,
      'status', o.status,
      'items', coalesce((select jsonb_agg(jsonb_build_object('name', i.name, 'ral_color',
                                                             coalesce(i.ral_color, ''),
                                                             'quantity', i.quantity)
                                          order by i.created_at, i.id)
                         from public.order_items i
                         where i.company_id = o.company_id and i.order_id = o.id), '[]'),
      'production_statuses', coalesce((select jsonb_agg(coalesce(r.data ->> 'status', 'planned')
                                                        order by r.id)
                                       from public.business_production_records r
                                       where r.company_id = o.company_id and r.kind = 'batch'
                                         and r.data ->> 'orderId' = o.id::text
                                         and coalesce(r.data ->> 'status', '') <> 'cancelled'),
                                      '[]'))
    from public.orders o join public.companies c on c.id = o.company_id
    where o.id = v_share.order_id and o.company_id = v_share.company_id);
end;
$$;

revoke all on function public.create_business_line_key(text),
  public.submit_business_line_reading(text, text, timestamptz, text, jsonb),
  public.create_business_order_share(uuid, integer), public.revoke_business_order_shares(uuid),
  public.read_business_order_share(text)
  from public, anon;
grant execute on function public.create_business_line_key(text),
  public.create_business_order_share(uuid, integer), public.revoke_business_order_shares(uuid)
  to authenticated, service_role;
-- Gateways and the progress page carry no session: the key or token is their only right.
grant execute on function public.submit_business_line_reading(text, text, timestamptz, text, jsonb),
  public.read_business_order_share(text)
  to anon, authenticated, service_role;
