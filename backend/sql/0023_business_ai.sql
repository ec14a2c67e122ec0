-- The AI assistant's switch per company, its daily usage and the stand-in of the AI provider.
-- The switch changes only through set_business_ai_enabled, called by the owner; the
-- business-ai function reads the rest with the service's own connection.

alter table public.companies
  add column ai_enabled boolean not null default false,
  add column ai_policy_version text,
  add column ai_changed_by uuid,
  add column ai_changed_at timestamptz,
  add column ai_daily_limit integer not null default 100 check (ai_daily_limit >= 0);

-- A member's update of the company row never touches the AI settings; the procedure below
-- runs as the definer and may.
create or replace function private.companies_keep_ai_settings()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('anon', 'authenticated') then
    new.ai_enabled := old.ai_enabled;
    new.ai_policy_version := old.ai_policy_version;
    new.ai_changed_by := old.ai_changed_by;
    new.ai_changed_at := old.ai_changed_at;
    new.ai_daily_limit := old.ai_daily_limit;
  end if;
  return new;
end;
$$;

create trigger companies_keep_ai_settings before update on public.companies
  for each row execute function private.companies_keep_ai_settings();

-- A new company starts with the assistant off whatever the insert said.
create or replace function private.companies_ai_off_at_insert()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('anon', 'authenticated') then
    new.ai_enabled := false;
    new.ai_policy_version := null;
    new.ai_changed_by := null;
    new.ai_changed_at := null;
    new.ai_daily_limit := 100;
  end if;
  return new;
end;
$$;

create trigger companies_ai_off_at_insert before insert on public.companies
  for each row execute function private.companies_ai_off_at_insert();

-- set_business_ai_enabled(target_company, enabled, policy_version): the owner switches the
-- assistant on (with the consent text's version) or off.
create or replace function public.set_business_ai_enabled(target_company uuid, enabled boolean,
  policy_version text)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company, 'owner');
  if enabled is null then
    raise exception 'Brak wartości przełącznika.' using errcode = '22023', detail = 'invalid_switch';
  end if;
  if enabled and policy_version is distinct from 'ai-1.0-2026-10-18' then
    raise exception 'Nieaktualna wersja zgody na AI.'
      using errcode = '22023', detail = 'policy_version_mismatch';
  end if;
  update public.companies c set
    ai_enabled = enabled,
    -- The accepted version stays on record after switching off.
    ai_policy_version = case when enabled then policy_version else c.ai_policy_version end,
    ai_changed_by = auth.uid(),
    ai_changed_at = now()
  where c.id = target_company;
  return jsonb_build_object('enabled', enabled);
end;
$$;

revoke all on function public.set_business_ai_enabled(uuid, boolean, text) from public, anon;
grant execute on function public.set_business_ai_enabled(uuid, boolean, text)
  to authenticated, service_role;

-- The stand-in of the AI provider per company: whether it is set up, and a failure it plays
-- (for trying the program's messages). No row: set up, no failure.
create table private.business_ai_provider (
  company_id uuid primary key references public.companies (id) on delete cascade,
  configured boolean not null default true,
  failure text check (failure in ('provider_authentication', 'provider_model_unavailable',
    'provider_quota_exceeded', 'provider_busy', 'invalid_provider_output',
    'provider_incomplete', 'empty_transcription'))
);

-- The start of the shop's day, in the shop's time zone.
create or replace function private.business_ai_day_start()
returns timestamptz
language sql
stable
as $$
  select (date_trunc('day', now() at time zone 'Europe/Warsaw')) at time zone 'Europe/Warsaw';
$$;

-- The "status" answer for a member, or null for anyone else.
create or replace function private.business_ai_status(p_user uuid, p_company uuid)
returns jsonb
language sql
stable
security definer
set search_path = public
as $$
  select jsonb_build_object(
    'configured', coalesce((select p.configured from private.business_ai_provider p
                            where p.company_id = c.id), true),
    'enabled', c.ai_enabled,
    'used_today', (select count(*) from private.applied_operations o
                   where o.company_id = c.id and o.kind = 'business-ai'
                     and o.created_at >= private.business_ai_day_start()),
    'daily_limit', c.ai_daily_limit)
  from public.companies c
  join public.company_members m on m.company_id = c.id and m.user_id = p_user
  where c.id = p_company;
$$;

-- Admits one counted call of the assistant: the caller is a member with the action's right,
-- the service is set up and switched on, the request id is new and the day's limit not
-- reached. Returns the refusal's code, or null when admitted (the call is then counted).
create or replace function private.business_ai_admit(p_user uuid, p_company uuid,
  p_action text, p_report text, p_request uuid)
returns text
language plpgsql
security definer
set search_path = public
as $$
declare
  v_member public.company_members;
  v_company public.companies;
  v_owner boolean;
  v_used bigint;
begin
  select * into v_member from public.company_members m
  where m.company_id = p_company and m.user_id = p_user;
  if not found then
    return 'unauthorized';
  end if;
  -- One admission at a time per company, so that the limit holds under parallel calls.
  select * into v_company from public.companies c where c.id = p_company for update;
  if not coalesce((select p.configured from private.business_ai_provider p
                   where p.company_id = p_company), true) then
    return 'not_configured';
  end if;
  if not v_company.ai_enabled then
    return 'company_ai_disabled';
  end if;
  v_owner := v_member.role = 'owner';
  if p_action = 'manager' then
    if not (v_owner or v_member.can_view_statistics) then
      return 'manager_permission_required';
    end if;
    if p_report = 'stock' and not (v_owner or v_member.can_manage_inventory) then
      return 'inventory_permission_required';
    end if;
  elsif p_action in ('draft', 'transcribe') then
    if not (v_owner or v_member.can_edit_orders) then
      return 'order_permission_required';
    end if;
  else
    return 'unauthorized';
  end if;
  if exists (select 1 from private.applied_operations o where o.operation_id = p_request) then
    return 'duplicate_request';
  end if;
  select count(*) into v_used from private.applied_operations o
  where o.company_id = p_company and o.kind = 'business-ai'
    and o.created_at >= private.business_ai_day_start();
  if v_used >= v_company.ai_daily_limit then
    return 'daily_limit';
  end if;
  insert into private.applied_operations (operation_id, kind, company_id, user_id, result)
  values (p_request, 'business-ai', p_company, p_user, jsonb_build_object('action', p_action));
  return null;
end;
$$;

-- The facts of one manager report, read from the company's orders and stock: at most 50 rows,
-- no customer contacts and no amounts.
create or replace function private.business_ai_facts(p_company uuid, p_report text)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_today date := (now() at time zone 'Europe/Warsaw')::date;
  v_rows jsonb;
  v_total bigint;
  v_scope text;
begin
  if p_report in ('today', 'overdue') then
    select count(*), coalesce(jsonb_agg(r.row order by r.due, r.number) filter (where r.n <= 50),
                              '[]')
    into v_total, v_rows
    from (select jsonb_build_object('id', o.id::text, 'order_number', o.order_number,
                   'status', o.status,
                   'due_date', to_char((o.due_at at time zone 'Europe/Warsaw')::date,
                                       'YYYY-MM-DD')) as row,
                 o.due_at as due, o.order_number as number,
                 row_number() over (order by o.due_at, o.order_number) as n
          from public.orders o
          where o.company_id = p_company and o.status <> 'collected' and o.due_at is not null
            and case when p_report = 'today'
                  then (o.due_at at time zone 'Europe/Warsaw')::date = v_today
                  else (o.due_at at time zone 'Europe/Warsaw')::date < v_today end) r;
    v_scope := case when p_report = 'today'
      then 'Zlecenia z terminem na dziś, bez odebranych.'
      else 'Zlecenia po terminie, bez odebranych.' end;
  elsif p_report = 'colors' then
    select count(*), coalesce(jsonb_agg(r.row order by r.area desc, r.colour)
                                filter (where r.n <= 50), '[]')
    into v_total, v_rows
    from (select jsonb_build_object('id', i.ral_color, 'ral_color', i.ral_color,
                   'orders', count(distinct o.id), 'quantity', sum(i.quantity),
                   'area_m2', round(sum(i.area_m2), 2)) as row,
                 sum(i.area_m2) as area, i.ral_color as colour,
                 row_number() over (order by sum(i.area_m2) desc, i.ral_color) as n
          from public.order_items i
          join public.orders o on o.id = i.order_id and o.company_id = i.company_id
          where i.company_id = p_company and o.status = 'accepted'
            and btrim(coalesce(i.ral_color, '')) <> ''
          group by i.ral_color) r;
    v_scope := 'Elementy przyjętych zleceń czekające na malowanie, według koloru.';
  elsif p_report = 'stock' then
    select count(*), coalesce(jsonb_agg(r.row order by r.gap, r.colour) filter (where r.n <= 50),
                              '[]')
    into v_total, v_rows
    from (select jsonb_build_object('id', p.id::text, 'ral_color', p.ral_color,
                   'name', p.product_name, 'quantity_kg', p.quantity_kg,
                   'minimum_kg', p.minimum_kg) as row,
                 p.quantity_kg - p.minimum_kg as gap, p.ral_color as colour,
                 row_number() over (order by p.quantity_kg - p.minimum_kg, p.ral_color) as n
          from public.powders p
          where p.company_id = p_company and p.minimum_kg > 0
            and p.quantity_kg <= p.minimum_kg) r;
    v_scope := 'Farby na stanie równym minimum lub niższym.';
  else
    raise exception 'Nieznany raport.' using errcode = '22023', detail = 'unknown_report';
  end if;
  return jsonb_build_object('total', v_total, 'shown', least(v_total, 50),
    'as_of', to_char(now() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
    'truncated', v_total > 50, 'scope', v_scope, 'rows', v_rows);
end;
$$;

-- The failure the provider stand-in plays for the company, or null.
create or replace function private.business_ai_failure(p_company uuid)
returns text
language sql
stable
security definer
set search_path = public
as $$
  select p.failure from private.business_ai_provider p where p.company_id = p_company;
$$;

revoke all on function private.business_ai_status(uuid, uuid),
  private.business_ai_admit(uuid, uuid, text, text, uuid),
  private.business_ai_facts(uuid, text), private.business_ai_failure(uuid),
  private.business_ai_day_start()
  from public, anon, authenticated;
